#pragma once

#include "support/tempdir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Starts the virtual file system for one test and ends it afterwards, so that each test of the executable
// finds PhysicsFS as the first one did. The test runs in an empty current directory of its own, and the
// per-user directory lies inside the test's temporary folder.
class ResourceTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A real directory of the temporary folder (created), with a trailing "/" as mount texts have.
    std::string dir(const std::string& name) const;
    // Mounts a directory of the temporary folder as the work directory.
    void mountWorkDir(const std::string& name = "work");

    TempDir m_temp;

private:
    std::filesystem::path m_previousDir;
    std::string m_previousDataHome;
    bool m_hadDataHome = false;
};

// The resource fixture with the directory "work" mounted as the work directory and "write" beside it set as
// the write directory, as the file, download and update tests need.
class WorkDirTest : public ResourceTest
{
protected:
    void SetUp() override;

    // As mounted and set, each with its trailing "/".
    std::string m_workDir;
    std::string m_writeDir;
};

// Keeps the bytes as the finished download of that path, as the HTTP client does.
void download(const std::string& name, std::string bytes);

// What the logger wrote to standard output while the action ran.
std::string logOf(const std::function<void()>& action);

// PhysicsFS's search path, in search order.
std::vector<std::string> mountedPaths();
