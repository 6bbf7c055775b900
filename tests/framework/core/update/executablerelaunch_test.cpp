/*
 * Tests the step by which a program, at its start, hands over to a newer copy of itself that an
 * update left in the same directory. Copies are recognised by name, ordered by last-write time and
 * checked against a signature file; the newest that passes is started with the same arguments, and
 * other copies are deleted. Most tests replace the spawner with a recorder, and one starts a real
 * process. The last test covers installing, which produces the executable and signature pair that
 * the check looks for.
 */
#include "framework/core/update/executablerelaunch.h"
#include "framework/core/update/updatesignature.h"
#include "framework/platform/platform.h"
#include "support/signingkey.h"
#include "support/tempdir.h"

#include <chrono>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

// The number goes between the stem and the extension, and the directory is dropped. The family key
// is the lower-case file name up to its first dash, so "marlwick-1-2" and "MARLWICK-old.exe"
// belong together, and "-x" has nothing before the dash and gives an empty key.
TEST(ExecutableRelaunch, NamesAndFamilies)
{
    EXPECT_EQ(ExecutableRelaunch::versionedName("/opt/game/marlwick", 1700000000), "marlwick-1700000000");
    EXPECT_EQ(ExecutableRelaunch::versionedName("/opt/game/marlwick.exe", 42), "marlwick-42.exe");
    struct Case
    {
        const char* file;
        const char* key;
    };
    for (const auto& [file, key] : std::vector<Case>{{"marlwick", "marlwick"},
                                                     {"MARLWICK-old.exe", "marlwick"},
                                                     {"marlwick-1-2", "marlwick"},
                                                     {"/dir/Marlwick-17.bin", "marlwick"},
                                                     {"-x", ""}})
        EXPECT_EQ(ExecutableRelaunch::familyKey(file), key) << file;
}

// A directory with a "running" executable (a copy of the print_args program, never really running) and the
// copies that updates left beside it, each with an explicit last-write time.
class Relaunch : public testing::Test
{
protected:
    fs::path binary() const { return dir / "app"; }

    // A copy of the test program, `age` seconds after the running one, optionally signed.
    fs::path addCopy(const std::string& name, int age, bool sign = true)
    {
        const fs::path copy = dir / name;
        fs::copy_file(MARLWICK_PRINT_ARGS, copy, fs::copy_options::overwrite_existing);
        // The signature is made over the exact bytes of the copy and stored under the full file
        // name plus ".sig".
        if (sign) dir.write(name + ".sig", key.sign(readWholeFile(copy)));
        // This has to follow the copying, which would otherwise leave the current time, an hour
        // after base, and make any copy look newest.
        fs::last_write_time(copy, base + std::chrono::seconds(age));
        return copy;
    }

    // An empty spawned list means that the spawner was never called, which is different from a
    // call that failed.
    struct Outcome
    {
        bool launched;
        std::vector<std::string> spawned; // program, then its arguments
        std::string log;
    };

    // The relaunch check with a spawner that records instead of starting.
    Outcome check(const UpdateVerifier& verifier, bool spawnSucceeds = true)
    {
        Outcome outcome;
        // The log goes to standard output. The capture must be ended by the matching
        // GetCapturedStdout before another one can begin.
        testing::internal::CaptureStdout();
        outcome.launched = ExecutableRelaunch::launchNewest(
            binary(), args, verifier, [&](const std::string& program, const std::vector<std::string>& arguments) {
                // Program and arguments go into one list so that a single comparison covers both.
                outcome.spawned = {program};
                outcome.spawned.insert(outcome.spawned.end(), arguments.begin(), arguments.end());
                return spawnSucceeds;
            });
        outcome.log = testing::internal::GetCapturedStdout();
        return outcome;
    }

    void SetUp() override
    {
        fs::copy_file(MARLWICK_PRINT_ARGS, binary());
        fs::last_write_time(binary(), base);
    }

    TempDir dir;
    SigningKey key;
    // Members are initialised in the order of declaration, so key must stay above verifier, as dir
    // must stay above args.
    UpdateVerifier verifier{key.publicKeyHex()};
    // An hour back leaves room for copies that are newer than the running program, up to 500
    // seconds here, without dates in the future.
    const fs::file_time_type base = fs::file_time_type::clock::now() - 1h;
    // The first element is the program's own path. It is not passed on as an argument; the started
    // copy's path takes its place.
    std::vector<std::string> args{(dir / "app").string(), "--out=x", "two words", "three"};
};

// Of the three copies, app-200 wins, while the newer app-1.dll is not even considered. APP-old
// shows that the family is matched without regard to case and that copies older than the running
// program are cleaned up too.
TEST_F(Relaunch, StartsTheNewestSignedCopyAndCleansUpTheRest)
{
    addCopy("app-100", 100);
    const fs::path newest = addCopy("app-200", 200);
    addCopy("APP-old", -50);
    addCopy("app-1.dll", 300);           // another extension: not a copy
    fs::create_directory(dir / "app-2"); // a directory: not a copy
    dir.write("other-300", "another program");

    const Outcome outcome = check(verifier);
    EXPECT_TRUE(outcome.launched);
    EXPECT_EQ(outcome.spawned, (std::vector<std::string>{newest.string(), "--out=x", "two words", "three"}));
    EXPECT_TRUE(fs::exists(binary())); // the running binary is never deleted
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_TRUE(fs::exists(dir / "app-200.sig"));
    for (const char* gone : {"app-100", "app-100.sig", "APP-old", "APP-old.sig"})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    for (const char* kept : {"app-1.dll", "app-2", "other-300"})
        EXPECT_TRUE(fs::exists(dir / kept)) << kept;
}

// The four newest copies each fail in their own way: no signature, changed bytes, a foreign key
// and a malformed signature. The check has to go down past all of them to app-100, the oldest,
// instead of stopping at the first refusal.
TEST_F(Relaunch, UnverifiedCopiesAreNeverStarted)
{
    const fs::path trusted = addCopy("app-100", 100);
    addCopy("app-500", 500, false); // no signature
    const fs::path tampered = addCopy("app-400", 400);
    // The bytes change while app-400.sig stays, so the signature no longer fits them.
    dir.write("app-400", readWholeFile(tampered) + "patched");
    // Rewriting the file moved its time to now; this puts it back to its place in the order.
    fs::last_write_time(tampered, base + 400s);
    addCopy("app-300", 300, false);
    dir.write("app-300.sig", SigningKey().sign(readWholeFile(dir / "app-300"))); // another key
    addCopy("app-250", 250, false);
    dir.write("app-250.sig", "short");

    const Outcome outcome = check(verifier);
    EXPECT_TRUE(outcome.launched);
    ASSERT_FALSE(outcome.spawned.empty());
    EXPECT_EQ(outcome.spawned.front(), trusted.string());
    EXPECT_THAT(outcome.log, HasSubstr("Ignoring executable '" + (dir / "app-500").string() + "'"));
    for (const char* gone : {"app-500", "app-400", "app-400.sig", "app-300", "app-250"})
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
}

// A copy has to be strictly newer to be started, so equal times do not count. Otherwise a validly
// signed copy is still deleted, which also lets each round begin without the last one's file.
TEST_F(Relaunch, NothingNewerMeansNoStart)
{
    struct Case
    {
        const char* what;
        int age;
    };
    for (const auto& [what, age] : std::vector<Case>{{"older copy", -10}, {"same time as the running one", 0}}) {
        addCopy("app-7", age);
        const Outcome outcome = check(verifier);
        EXPECT_FALSE(outcome.launched) << what;
        EXPECT_TRUE(outcome.spawned.empty()) << what;
        EXPECT_FALSE(fs::exists(dir / "app-7")) << what;
        EXPECT_TRUE(fs::exists(binary())) << what;
    }
}

// With no key no copy can be verified, and deletion is held back as well: even the correctly
// signed copy stays where it is.
TEST_F(Relaunch, WithoutKeyNothingIsTouched)
{
    addCopy("app-100", 100);
    const Outcome outcome = check(UpdateVerifier(""));
    EXPECT_FALSE(outcome.launched);
    EXPECT_TRUE(outcome.spawned.empty());
    EXPECT_TRUE(fs::exists(dir / "app-100"));
}

// The recorder reports failure here, and the result is false, so the caller knows that it must
// keep running itself.
TEST_F(Relaunch, FailedStartIsReportedAndTheProgramGoesOn)
{
    const fs::path newest = addCopy("app-100", 100);
    const Outcome outcome = check(verifier, false);
    EXPECT_FALSE(outcome.launched);
    EXPECT_THAT(outcome.log, HasSubstr("Unable to start the updated executable '" + newest.string() + "'"));
    EXPECT_TRUE(fs::exists(binary()));
}

// A directory that cannot be listed gives false rather than an exception, and the spawner must not
// be reached.
TEST_F(Relaunch, MissingDirectoryIsNoUpdate)
{
    EXPECT_FALSE(ExecutableRelaunch::launchNewest(dir / "missing" / "app", args, verifier,
                                                  [](const std::string&, const std::vector<std::string>&) {
                                                      ADD_FAILURE() << "nothing may start";
                                                      return true;
                                                  }));
}

// The test program writes its remaining arguments to the --out file, one on each line. "two words"
// must arrive as one argument and the empty one as an empty line, which shows that nothing is
// split or dropped on the way.
TEST_F(Relaunch, RealStartPassesTheSameArguments)
{
    const fs::path out = dir / "printed.txt";
    args = {binary().string(), "--out=" + out.string(), "two words", "", "--flag"};
    addCopy("app-100", 100);
    ASSERT_TRUE(ExecutableRelaunch::launchNewest(binary(), args, verifier,
                                                 [](const std::string& program, const std::vector<std::string>& a) {
                                                     return g_platform.spawnProcess(program, a);
                                                 }));
    // The new process runs on its own, so its file is awaited for at most 200 times 50 ms, about
    // 10 seconds.
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(readWholeFile(out), "two words\n\n--flag\n");

    // A signed copy that cannot be executed does not start, and says so.
    fs::permissions(dir / "app-100", fs::perms::owner_read | fs::perms::owner_write);
    // The copy must still count as newer than the running program, or no start would be tried and
    // there would be no error to find.
    fs::last_write_time(dir / "app-100", base + 100s);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ExecutableRelaunch::launchNewest(binary(), args, verifier,
                                                  [](const std::string& program, const std::vector<std::string>& a) {
                                                      return g_platform.spawnProcess(program, a);
                                                  }));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Unable to start the updated executable"));
}

// Both files must arrive complete, and the executable needs the owner's execute bit, without which
// it could not be started later.
TEST(ExecutableInstall, WritesSignatureAndExecutableWhole)
{
    TempDir dir;
    ExecutableRelaunch::install(dir / "app-5", "program bytes", "signature bytes");
    EXPECT_EQ(readWholeFile(dir / "app-5"), "program bytes");
    EXPECT_EQ(readWholeFile(dir / "app-5.sig"), "signature bytes");
    EXPECT_EQ(fs::status(dir / "app-5").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++entries;
    // The two are app-5 and app-5.sig.
    EXPECT_EQ(entries, 2u); // no temporary file left

    // A missing target directory is not created; the failure reaches the caller as an exception.
    EXPECT_THROW(ExecutableRelaunch::install(dir / "missing" / "app-6", "x", "y"), std::exception);
}

} // namespace
