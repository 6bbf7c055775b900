// The offline tool of AssetContainer: encrypts the asset files of a directory tree in place.
#include "framework/core/assets/assetcontainer.h"
#include "framework/core/atomicfilewrite.h"
#include "framework/core/realfile.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr std::array<std::string_view, 7> kSkippedExtensions = {".rar", ".ogg", ".xml", ".dll", ".exe", ".log", ".mwb"};

bool isSkipped(const fs::path& file)
{
    // Only the last extension counts, dot included: "theme.ogg.bak" yields ".bak" and is
    // encrypted, as is "THEME.OGG".
    const std::string extension = file.extension().string();
    return std::find(kSkippedExtensions.begin(), kSkippedExtensions.end(), extension) != kSkippedExtensions.end();
}

std::string readFile(const fs::path& file)
{
    std::error_code error;
    auto content = readRealFile(file, error);
    if (!content) throw stdext::exception("unable to read asset '{}': {}", file.string(), error.message());
    // Moved out because returning the dereferenced optional directly would copy the whole file.
    return std::move(*content);
}
} // namespace

void AssetContainer::encryptAssetsInDirectory(const fs::path& directory, std::string_view passphrase)
{
    if (!fs::is_directory(directory))
        throw stdext::exception("cannot encrypt assets in '{}': it is not a directory", directory.string());

    // The list is taken first, so the walk never meets the files that it writes.
    std::vector<fs::path> files;
    // is_regular_file follows links, so symlinks need their own test; the later rename would
    // replace the link itself with a regular file.
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file() && !entry.is_symlink() && !isSkipped(entry.path())) files.push_back(entry.path());

    for (const auto& file : files) {
        const std::string content = readFile(file);
        // Makes the walk repeatable: after a failure, a second run passes over finished files
        // instead of encrypting them twice.
        if (carriesMarker(content)) continue;
        struct stat original;
        if (::stat(file.c_str(), &original) != 0)
            throw stdext::exception("unable to replace asset '{}': {}", file.string(), std::strerror(errno));
        // The mask drops the file type and keeps the permissions, so 0100644 becomes 0644. The
        // temporary ciphertext lives until the call returns, which keeps its view valid.
        writeFileAtomically(file, {marker(), encrypt(content, passphrase)}, original.st_mode & 07777);
    }
}
