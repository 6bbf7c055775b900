#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How a program started by a test ended, with everything it wrote to standard output and standard error.
struct ChildResult
{
    bool exited{false}; // false: killed by a signal (the timeout's or its own)
    int status{-1};     // the exit status, or the signal
    bool timedOut{false};
    std::string output;
};

// Runs the program with the arguments in the directory and waits for it, at most `timeoutSeconds`: a program
// still running then is killed, so that no test waits forever.
ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& directory, int timeoutSeconds);
