/*
 * Names, installs and selects the versioned copies of the program. At start-up launchNewest
 * collects the copies newer than the running file, sorts them by time and takes the first whose
 * signature verifies. It then deletes the copies it did not choose and starts the chosen one.
 * Cleaning up comes before starting, and it happens even when no copy qualifies.
 */
#include "framework/core/update/executablerelaunch.h"

#include "framework/core/atomicfilewrite.h"
#include "framework/core/logger.h"
#include "framework/core/realfile.h"
#include "framework/core/update/updatesignature.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
bool isSignedCopy(const fs::path& copy, const UpdateVerifier& verifier)
{
    const auto executable = readRealFile(copy);
    // A missing executable skips the second read, and a missing signature counts as unsigned.
    const auto signature = executable ? readRealFile(UpdateVerifier::signatureName(copy.string())) : std::nullopt;
    return signature && verifier.verify(*executable, *signature);
}

struct Candidate
{
    fs::path path;
    fs::file_time_type time;
};
} // namespace

std::string ExecutableRelaunch::familyKey(const fs::path& fileName)
{
    std::string stem = fileName.filename().stem().string();
    // "Client-1700000000.exe" and "client.exe" both give "client"; without a dash find returns
    // npos and the whole stem is kept.
    stem = stem.substr(0, stem.find('-'));
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return stem;
}

std::string ExecutableRelaunch::versionedName(const fs::path& binaryPath, int64_t secondsSinceEpoch)
{
    // Keeps the full stem, so "client-100.exe" at second 200 gives "client-100-200.exe", whose
    // family key is still "client".
    return fmt::format("{}-{}{}", binaryPath.filename().stem().string(), secondsSinceEpoch,
                       binaryPath.extension().string());
}

void ExecutableRelaunch::install(const fs::path& target, std::string_view executable, std::string_view signature)
{
    // The signature goes first, so an interruption between the two writes cannot leave a new
    // executable without its signature.
    writeFileAtomically(UpdateVerifier::signatureName(target.string()), {signature}, 0644);
    writeFileAtomically(target, {executable}, 0755);
}

bool ExecutableRelaunch::launchNewest(const fs::path& binaryPath, const std::vector<std::string>& args,
                                      const UpdateVerifier& verifier, const Spawner& spawn)
{
    // Without a key no copy can be trusted, and none can have been written by an update either.
    if (!verifier.hasKey()) return false;
    const std::string key = familyKey(binaryPath);
    const fs::path extension = binaryPath.extension();
    const fs::path dir = binaryPath.parent_path();
    std::error_code error;
    if (dir.empty() || !fs::exists(dir, error)) return false;

    // Signature files end in ".sig" rather than the program's extension, so they are not taken for
    // copies, even when the program has no extension.
    const auto isCopy = [&](const fs::directory_entry& entry) {
        return !entry.is_directory() && entry.path().extension() == extension && familyKey(entry.path()) == key;
    };
    const auto isRunning = [&](const fs::path& path) { return path.filename() == binaryPath.filename(); };

    fs::file_time_type runningTime = fs::last_write_time(binaryPath, error);
    // If the running file's time cannot be read, the earliest possible time makes practically any
    // copy count as newer.
    if (error) runningTime = fs::file_time_type::min();

    std::vector<Candidate> newer;
    fs::directory_iterator listing(dir, error);
    if (error) return false;
    for (const auto& entry : listing) {
        if (!isCopy(entry) || isRunning(entry.path())) continue;
        const auto time = fs::last_write_time(entry.path(), error);
        if (!error && time > runningTime) newer.push_back({entry.path(), time});
    }
    // Newest first; among equal times the one listed first stays ahead.
    std::stable_sort(newer.begin(), newer.end(), [](const auto& a, const auto& b) { return a.time > b.time; });
    // Stays at binaryPath when no candidate verifies, which the test after the cleanup uses to
    // detect that there is nothing to start.
    fs::path best = binaryPath;
    for (const auto& candidate : newer) {
        // Candidates are read and verified in order of age, so older files are not loaded once a
        // newer one has passed.
        if (isSignedCopy(candidate.path, verifier)) {
            best = candidate.path;
            break;
        }
        g_logger.warning("Ignoring executable '{}': its signature is missing or does not match the update key",
                         candidate.path.string());
    }

    fs::directory_iterator cleanup(dir, error);
    if (error) return false;
    for (const auto& entry : cleanup) {
        if (!isCopy(entry) || isRunning(entry.path()) || entry.path().filename() == best.filename()) continue;
        // Errors are ignored here: a file that cannot be deleted does not prevent the start.
        fs::remove(entry.path(), error);
        fs::remove(UpdateVerifier::signatureName(entry.path().string()), error);
    }

    if (best == binaryPath) return false;
    // args[0] is the program's own path and is left out: {"client", "--debug"} passes on
    // {"--debug"}. With one argument or none the range is empty, which avoids stepping past the
    // end of an empty vector.
    if (!spawn(best.string(), std::vector<std::string>(args.size() > 1 ? args.begin() + 1 : args.end(), args.end()))) {
        g_logger.error("Unable to start the updated executable '{}'; starting this one instead", best.string());
        return false;
    }
    return true;
}
