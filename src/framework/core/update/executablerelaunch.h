#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class UpdateVerifier;

// The versioned copies of the program's executable that self-updates leave beside it ("<stem>-<seconds>"
// plus the extension), each with its detached signature in "<copy>.sig": how they are named and written,
// and the start-up check that hands over to the newest copy whose signature verifies.
class ExecutableRelaunch
{
public:
    // Starts a program with the arguments that follow its own path; true when it started.
    using Spawner = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

    // The stem before its first "-", lower-cased: all copies of one executable share it.
    static std::string familyKey(const std::filesystem::path& fileName);
    static std::string versionedName(const std::filesystem::path& binaryPath, int64_t secondsSinceEpoch);

    // Writes the signature, then the executable (mode 0755), each through a temporary file and a rename, so
    // a copy is never seen half-written. Throws stdext::exception on failure.
    static void install(const std::filesystem::path& target, std::string_view executable, std::string_view signature);

    // The relaunch check. Among the copies in binaryPath's directory (same family key and extension, not
    // directories), the newest by last-write time that is newer than binaryPath and whose signature
    // verifies is started with args[1..]; all other copies and their signatures are deleted, except the
    // running binaryPath. True when a copy was started: the caller should end at once. False when none is
    // newer, when the verifier has no key (nothing is touched then), or when the start fails (logged).
    static bool launchNewest(const std::filesystem::path& binaryPath, const std::vector<std::string>& args,
                             const UpdateVerifier& verifier, const Spawner& spawn);
};
