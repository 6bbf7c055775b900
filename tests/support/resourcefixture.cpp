/*
 * Gives each test a fresh virtual file system and puts the process back as it was. SetUp moves the
 * current directory and XDG_DATA_HOME into the temporary folder before starting g_resources, and
 * TearDown ends g_resources before restoring them. The free functions store a finished download,
 * capture the log and list the mounts.
 */
#include "support/resourcefixture.h"

#include "framework/core/resources/resourcemanager.h"
#include "framework/http/http.h"

#include <cstdlib>
#include <physfs.h>

void ResourceTest::SetUp()
{
    m_previousDir = std::filesystem::current_path();
    std::filesystem::create_directories(m_temp / "cwd");
    std::filesystem::current_path(m_temp / "cwd");

    if (const char* home = std::getenv("XDG_DATA_HOME")) {
        // Tells an unset variable from an empty one, so that TearDown can unset it again.
        m_hadDataHome = true;
        m_previousDataHome = home;
    }
    setenv("XDG_DATA_HOME", (m_temp / "xdg").c_str(), 1);

    g_resources.setHooks({});
    ASSERT_FALSE(g_resources.init("marlwick-test")) << "the test executable carries no package";
}

void ResourceTest::TearDown()
{
    g_resources.terminate();
    // Hooks that a test set do not reach the next one.
    g_resources.setHooks({});
    if (m_hadDataHome)
        setenv("XDG_DATA_HOME", m_previousDataHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Leaves the temporary folder while m_temp still exists.
    std::filesystem::current_path(m_previousDir);
}

std::string ResourceTest::dir(const std::string& name) const
{
    std::filesystem::create_directories(m_temp / name);
    return (m_temp / name).string() + "/";
}

void ResourceTest::mountWorkDir(const std::string& name)
{
    const std::string work = dir(name);
    // The file must exist first, since its name is what the search below is given.
    m_temp.write(name + "/init.lua", "-- work directory of a test\n");
    ASSERT_TRUE(g_resources.discoverWorkDirAmong({work}, "init.lua"));
}

void WorkDirTest::SetUp()
{
    // The base starts g_resources, which the mounting needs.
    ResourceTest::SetUp();
    mountWorkDir();
    m_workDir = g_resources.getWorkDir();
    m_writeDir = dir("write");
    ASSERT_TRUE(g_resources.setWriteDir(m_writeDir));
}

void download(const std::string& name, std::string bytes)
{
    auto record = std::make_shared<HttpResult>();
    record->response = std::move(bytes);
    record->finished = true;
    g_http.storeDownload(name, record);
}

std::string logOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> mountedPaths()
{
    std::vector<std::string> paths;
    char** list = PHYSFS_getSearchPath();
    // The list ends with a null entry, and its strings are copied before it is freed.
    for (char** entry = list; entry && *entry; ++entry)
        paths.emplace_back(*entry);
    PHYSFS_freeList(list);
    return paths;
}
