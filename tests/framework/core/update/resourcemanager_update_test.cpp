/*
 * Exercises the update calls of g_resources: files staged with download() are turned into files of
 * the work directory, or refused, depending on the configured public key and the signature lying
 * beside them. The tests stage files, run updateExecutable or updateFiles with the log captured,
 * and then compare the log text and the files left under m_temp / "work". The update settings live
 * in the global g_resources and outlast a single call, so a test sets the key it needs before
 * updating and the fixture clears it afterwards.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/core/update/updatesignature.h"
#include "framework/stdext/exception.h"
#include "support/resourcefixture.h"
#include "support/signingkey.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class Update : public WorkDirTest
{
protected:
    void TearDown() override
    {
        // Without this, a key set by one test would still be in force for the next one in the same
        // process.
        g_resources.setUpdateSettings({});
        ResourceTest::TearDown();
    }

    // Installs the public half of m_key, so whatever m_key.sign() produces in the same test
    // verifies.
    void useKey() { g_resources.setUpdateSettings({m_key.publicKeyHex()}); }

    // The files of the work directory other than its init.lua.
    std::vector<std::string> workFiles() const
    {
        // Paths are relative to the work directory and use forward slashes on every platform, so
        // tests can compare them with plain literals.
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_temp / "work"))
            if (entry.is_regular_file() && entry.path().filename() != "init.lua")
                files.push_back(fs::relative(entry.path(), m_temp / "work").generic_string());
        // Directory iteration has no defined order; the tests index into this list and compare it
        // whole.
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path inWork(const std::string& name) const { return m_temp / "work" / name; }

    // Belongs to the fixture object, which gtest builds anew for each test. A separately made
    // SigningKey() stands for a foreign signer.
    SigningKey m_key;
};

TEST_F(Update, SignedExecutableBecomesAVersionedCopy)
{
    useKey();
    const std::string program = "new program bytes";
    download("bin/client", program);
    download("bin/client.sig", m_key.sign(program));

    const std::string log = logOf([] { g_resources.updateExecutable("/bin/client"); });

    const std::vector<std::string> files = workFiles();
    // Has to stop the test on failure, because files[0] and files[1] are read below.
    ASSERT_EQ(files.size(), 2u) << log;
    const std::string stem = g_resources.getBinaryPath().stem().string();
    // Drops the stem and the dash: for a stem "tests", "tests-0123456789" leaves ten characters.
    // The min keeps substr from throwing when the name is shorter than that.
    const std::string version = files[0].substr(std::min(files[0].size(), stem.size() + 1));
    EXPECT_TRUE(files[0].starts_with(stem + "-")) << files[0];
    EXPECT_EQ(version.size(), 10u) << files[0];
    EXPECT_TRUE(std::all_of(version.begin(), version.end(), ::isdigit)) << files[0];
    // A name sorts before the same name with a suffix, so the program comes first and its
    // signature second.
    EXPECT_EQ(files[1], files[0] + ".sig");
    EXPECT_THAT(log, HasSubstr("Updating binary file: " + files[0]));
    EXPECT_EQ(readWholeFile(inWork(files[0])), program);
    EXPECT_TRUE(UpdateVerifier(m_key.publicKeyHex()).verify(program, readWholeFile(inWork(files[1]))));
    EXPECT_NE(fs::status(inWork(files[0])).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(g_resources.getWriteDir(), m_writeDir);
}

TEST_F(Update, UnverifiableExecutablesAreRefused)
{
    download("client", "program");
    download("unsigned", "program");
    download("forged", "program");
    download("forged.sig", SigningKey().sign("program"));
    struct Case
    {
        const char* name;
        bool withKey;
        const char* message;
    };
    for (const auto& c : std::vector<Case>{
             {"client", false, "Cannot update the executable client: no update public key is configured"},
             {"unsigned", true, "Cannot update the executable unsigned: its signature unsigned.sig is missing"},
             {"forged", true, "Cannot update the executable forged: its signature forged.sig is missing"},
         }) {
        // Set again in each round, since the cases with and without a key share one manager.
        g_resources.setUpdateSettings(c.withKey ? UpdateSettings{m_key.publicKeyHex()} : UpdateSettings{""});
        EXPECT_THAT(logOf([&] { g_resources.updateExecutable(c.name); }), HasSubstr(c.message)) << c.name;
        EXPECT_TRUE(workFiles().empty()) << c.name;
    }
}

TEST_F(Update, MissingExecutableIsFatal)
{
    // EXPECT_EXIT runs the call in a child process, so the fatal exit does not end the test run;
    // the text is matched against the child's error output.
    EXPECT_EXIT(g_resources.updateExecutable("x"), testing::ExitedWithCode(255), "Invalid executable name");
    EXPECT_EXIT(g_resources.updateExecutable("/nothing.bin"), testing::ExitedWithCode(255),
                "Cannot find executable: nothing.bin in downloads");
}

TEST_F(Update, DataFilesGoOverTheWorkDirectory)
{
    download("a/b.lua", "b");
    download("c.txt", "c");
    download("../escape.txt", "e");
    bool ok = true;
    const std::string log = logOf([&] {
        // A name may start with a slash. The failure of the third name does not end the batch, as
        // the error for the fourth is logged too.
        g_resources.updateFiles({"/a/b.lua", "c.txt", "missing.txt", "../escape.txt"});
        ok = g_resources.getWriteDir() == m_writeDir;
    });
    EXPECT_TRUE(ok);
    EXPECT_THAT(log, HasSubstr("Updating client, 4 files"));
    EXPECT_THAT(log, HasSubstr("ERROR: Cannot find file: missing.txt in downloads"));
    EXPECT_THAT(log, HasSubstr("ERROR: Cannot write file: ../escape.txt"));
    EXPECT_EQ(workFiles(), (std::vector<std::string>{"a/b.lua", "c.txt"}));
    EXPECT_EQ(readWholeFile(inWork("a/b.lua")), "b");
    // Taken relative to the work directory, the name would land directly in m_temp, which is where
    // a write outside would show.
    EXPECT_FALSE(fs::exists(m_temp / "escape.txt"));
    EXPECT_EQ(mountedPaths().front(), g_resources.getWorkDir());
}

TEST_F(Update, WithAKeyOnlySignedDataFilesAreWritten)
{
    useKey();
    download("signed.lua", "good");
    download("signed.lua.sig", m_key.sign("good"));
    download("unsigned.lua", "unsigned");
    download("forged.lua", "forged");
    // The right key, but over other bytes: the signature has to match the content, not just the
    // signer.
    download("forged.lua.sig", m_key.sign("something else"));
    // The forged file comes first, so finding signed.lua written shows that a refusal does not end
    // the batch.
    const std::string log = logOf([] { g_resources.updateFiles({"forged.lua", "signed.lua", "unsigned.lua"}); });
    EXPECT_THAT(log, HasSubstr("ERROR: Cannot verify file: forged.lua"));
    EXPECT_THAT(log, HasSubstr("ERROR: Cannot verify file: unsigned.lua"));
    EXPECT_EQ(workFiles(), std::vector<std::string>{"signed.lua"});
    EXPECT_EQ(readWholeFile(inWork("signed.lua")), "good");
}

TEST_F(Update, MalformedKeysAreRefusedAndChangeNothing)
{
    useKey();
    // An odd number of digits, two characters that are no hex digits, and 62 valid digits, which
    // make 31 bytes.
    for (const char* key : {"abc", "zz", "00112233445566778899aabbccddeeff00112233445566778899aabbccddee"})
        EXPECT_THROW(g_resources.setUpdateSettings({key}), stdext::exception) << key;
    // A refused key leaves the earlier one in force.
    EXPECT_EQ(g_resources.getUpdateSettings().publicKey, m_key.publicKeyHex());
}

TEST_F(Update, RelaunchCheckWithoutKeyStartsNothing)
{
    g_resources.setUpdateSettings({""});
    EXPECT_FALSE(g_resources.launchNewestExecutable({g_resources.getBinaryPath().string()}));
}

} // namespace
