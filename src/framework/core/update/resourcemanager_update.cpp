// Self-update of ResourceManager: signed executables written beside the program as versioned copies, the
// relaunch check at start-up, and downloaded data files written over the work directory.
#include "framework/core/update/executablerelaunch.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/core/update/updatesignature.h"
#include "framework/http/http.h"
#include "framework/platform/platform.h"
#include "framework/stdext/exception.h"

#include <chrono>
#include <optional>

namespace {
const char* const kKeyHint = "set the update public key in config.ini or build with MARLWICK_UPDATE_PUBLIC_KEY";

// The verifier of the configured key; none (logged) when the key is malformed.
std::optional<UpdateVerifier> makeVerifier(const UpdateSettings& settings)
{
    // The constructor throws for a malformed key. An absent key is a different case: it yields a
    // verifier whose hasKey() is false, and the callers decide what that means.
    try {
        return UpdateVerifier(settings.publicKey);
    } catch (const stdext::exception& e) {
        g_logger.error("Updates are disabled: {}", e.what());
        return std::nullopt;
    }
}

// Looks the signature up among the downloads under the name derived from the file's, so it must
// have been downloaded beforehand. A missing signature counts as a mismatch.
bool signatureMatches(const UpdateVerifier& verifier, const std::string& name, const std::string& content)
{
    const HttpResultPtr signature = g_http.getFile(UpdateVerifier::signatureName(name));
    return signature && verifier.verify(content, signature->response);
}
} // namespace

void ResourceManager::setUpdateSettings(const UpdateSettings& settings)
{
    UpdateVerifier check(settings.publicKey); // throws for a malformed key, which then changes nothing
    // Reached only when the key was accepted, so m_updateSettings keeps its previous value
    // otherwise.
    m_updateSettings = settings;
}

bool ResourceManager::launchNewestExecutable(const std::vector<std::string>& args)
{
    const std::optional<UpdateVerifier> verifier = makeVerifier(m_updateSettings);
    if (!verifier) return false;
    // The arguments are passed with the program's own path still in front, because launchNewest
    // drops the first one itself.
    return ExecutableRelaunch::launchNewest(m_binaryPath, args, *verifier,
                                            [](const std::string& program, const std::vector<std::string>& arguments) {
                                                return g_platform.spawnProcess(program, arguments);
                                            });
}

// Looks up the download, verifies it against its signature and installs both under a new versioned
// name. A name that is too short, a missing download or a failed installation is fatal; a missing
// key or bad signature is only logged and leaves the disk unchanged.
void ResourceManager::updateExecutable(std::string fileName)
{
    if (fileName.size() <= 2) g_logger.fatal("Invalid executable name");
    // Removed before both lookups, so "/client.exe" finds "client.exe" and its signature under the
    // matching name.
    if (fileName.starts_with('/')) fileName.erase(0, 1);
    const HttpResultPtr record = g_http.getFile(fileName);
    // The code below dereferences record and so depends on fatal not returning.
    if (!record) g_logger.fatal("Cannot find executable: {} in downloads", fileName);

    // The new executable runs at the next start: it must come from the holder of the update key.
    const std::optional<UpdateVerifier> verifier = makeVerifier(m_updateSettings);
    if (!verifier) return;
    // A key is mandatory for executables, whereas updateFiles carries on without one and skips
    // verification.
    if (!verifier->hasKey()) {
        g_logger.error("Cannot update the executable {}: no update public key is configured ({})", fileName, kKeyHint);
        return;
    }
    const HttpResultPtr signature = g_http.getFile(UpdateVerifier::signatureName(fileName));
    if (!signature || !verifier->verify(record->response, signature->response)) {
        g_logger.error("Cannot update the executable {}: its signature {} is missing from the downloads or does "
                       "not match the update key",
                       fileName, UpdateVerifier::signatureName(fileName));
        return;
    }

    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The name comes from the running binary, not from fileName, which only identifies the
    // download. This gives the copy the family key that the relaunch check looks for.
    const std::string name = ExecutableRelaunch::versionedName(m_binaryPath, now);
    g_logger.info("Updating binary file: {}", name);
    try {
        ExecutableRelaunch::install(std::filesystem::path(m_workDir) / name, record->response, signature->response);
    } catch (const stdext::exception& e) {
        g_logger.fatal("can't open {} for writing: {}", name, e.what());
    }
}

// Handles the files independently: one that fails is logged and skipped, and those already written
// stay in place. The set removes duplicate names and fixes the order.
void ResourceManager::updateFiles(const std::set<std::string>& files)
{
    g_logger.info("Updating client, {} files", files.size());
    const std::optional<UpdateVerifier> verifier = makeVerifier(m_updateSettings);
    if (!verifier) return;
    // The final false lets the loop run even if the work directory cannot become the write
    // directory, so failures are reported for each file. The result is not used.
    inWorkDir(
        [&] {
            // Taken by value because the elements of a set are const and the leading slash may
            // have to be removed.
            for (std::string name : files) {
                // The size test leaves a lone "/" as it is instead of reducing it to an empty
                // name.
                if (name.size() > 1 && name.starts_with('/')) name.erase(0, 1);
                const HttpResultPtr record = g_http.getFile(name);
                if (!record) {
                    g_logger.error("Cannot find file: {} in downloads", name);
                    continue;
                }
                // Checked before the write and on the same bytes that are written, so with a key
                // configured a mismatching file does not replace the existing one.
                if (verifier->hasKey() && !signatureMatches(*verifier, name, record->response)) {
                    g_logger.error("Cannot verify file: {} (its signature {} is missing from the downloads or does "
                                   "not match the update key)",
                                   name, UpdateVerifier::signatureName(name));
                    continue;
                }
                if (!writeFile(name, record->response.data(), record->response.size(), true))
                    g_logger.error("Cannot write file: {}", name);
            }
            return true;
        },
        false);
}
