#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How a program started by a test ended, with everything it wrote to standard output and standard error.
struct ChildResult
{
    bool exited{false}; // false: killed by a signal (the timeout's or its own), or never started
    int status{-1};     // the exit status, or the signal
    bool timedOut{false};
    std::string output;
};

// Runs the program with the arguments in the directory and waits for it, at most `timeoutSeconds`: a program
// still running then is killed, so that no test waits forever. `whileRunning`, when given, runs on a thread of
// its own with the process id as soon as the program has started (to act on it as a user would).
// `environment` entries ("NAME=value") replace the test's variables of the same name for the program. `onOutput`,
// when given, gets each piece of the output as it arrives (on the calling thread), for a test that waits on what
// the program says while it runs. A program that could not be started at all has neither exited nor been killed:
// `output` says why.
// A program started by `startChild`: its process id and the reading end of a pipe that carries its standard
// output and standard error. A program that could not be started has pid -1 and `error` says why.
struct StartedChild
{
    int pid{-1};
    int outputFd{-1};
    std::string error;
};

// Starts the program with the arguments in the directory and returns at once; the caller reads `outputFd`,
// closes it and waits for the process. `environment` works as for `runChild`.
StartedChild startChild(const std::string& program, const std::vector<std::string>& args,
                        const std::filesystem::path& directory, const std::vector<std::string>& environment = {});

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& directory, int timeoutSeconds,
                     const std::function<void(int pid)>& whileRunning = {},
                     const std::vector<std::string>& environment = {},
                     const std::function<void(std::string_view)>& onOutput = {});
