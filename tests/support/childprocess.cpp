/*
 * Starts a program with its output on a pipe, and on request follows it to its end. startChild()
 * prepares arguments and environment, forks and hands back the process id and the pipe's reading
 * end. runChild() builds on it: it collects output until the pipe closes or the deadline passes,
 * then joins the helper thread and reaps the process.
 */
#include "support/childprocess.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

StartedChild startChild(const std::string& program, const std::vector<std::string>& args,
                        const std::filesystem::path& directory, const std::vector<std::string>& environment)
{
    StartedChild started;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copies that dup2 makes
    // lose the flag, so standard output and error stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        started.error = fmt::format("{} could not be started: no pipe: {}", program, std::strerror(errno));
        return started;
    }

    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    // These pointers lead into argvStrings, which must not change from here on.
    std::vector<char*> argv;
    for (auto& arg : argvStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The sanitizer build's leak check would report the memory that the OpenGL driver keeps after it was
    // unloaded at exit, which it can no longer tell apart from ours; the in-process tests check our leaks.
    // A test that sets the sanitizer's options itself says so too.
    std::vector<std::string> variables = environment;
    if (std::none_of(variables.begin(), variables.end(),
                     [](const std::string& variable) { return variable.starts_with("ASAN_OPTIONS="); }))
        variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    // Counted after the default above was added, so that one replaces an inherited value as well.
    // Inherited entries land behind this mark and are not compared with each other.
    const size_t overrides = variables.size();
    const auto replaced = [&variables, overrides](std::string_view entry) {
        // The name keeps its '=', so "PATH=" does not match "PATH_EXTRA=1". An entry without '='
        // gives an empty name, which matches everything and drops the entry.
        const std::string_view name = entry.substr(0, entry.find('=') + 1);
        return std::any_of(variables.begin(), variables.begin() + static_cast<std::ptrdiff_t>(overrides),
                           [name](const std::string& variable) { return variable.starts_with(name); });
    };
    for (char** entry = environ; *entry; ++entry)
        if (!replaced(*entry)) variables.emplace_back(*entry);
    // Taken only once the list is complete, since a growing vector moves its strings.
    std::vector<char*> envp;
    for (auto& entry : variables)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        // No process to wait for or to kill: -1 would name every child of the test, or every process.
        started.error = fmt::format("{} could not be started: {}", program, std::strerror(errno));
        close(pipeFds[0]);
        close(pipeFds[1]);
        return started;
    }
    // The test may have other threads, so the child makes only plain system calls before execve;
    // all memory was allocated before the fork.
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(pipeFds[1], STDERR_FILENO);
        if (chdir(directory.c_str()) != 0) _exit(126);
        // No search through PATH takes place, and a relative program path counts from the new
        // directory. If this fails, the caller sees a normal exit with status 127.
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held a writing end, its reads would never see the end of the output.
    close(pipeFds[1]);
    started.pid = static_cast<int>(pid);
    started.outputFd = pipeFds[0];
    return started;
}

ChildResult runChild(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& directory, int timeoutSeconds,
                     const std::function<void(int pid)>& whileRunning, const std::vector<std::string>& environment,
                     const std::function<void(std::string_view)>& onOutput)
{
    ChildResult result;
    const StartedChild started = startChild(program, args, directory, environment);
    if (started.pid < 0) {
        result.output = started.error;
        return result;
    }
    const pid_t pid = started.pid;
    std::thread actor;
    if (whileRunning) actor = std::thread(whileRunning, static_cast<int>(pid));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    char buffer[4096];
    pollfd reader{started.outputFd, POLLIN, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Checked before every read, so a program that writes without pause is stopped too.
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        // A timeout or an interrupted wait goes back to the deadline check, which decides.
        if (poll(&reader, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(started.outputFd, buffer, sizeof buffer);
        if (n <= 0) break; // every writer closed: the program ended
        result.output.append(buffer, static_cast<size_t>(n));
        // The view is valid during the call only; the next read reuses the buffer.
        if (onOutput) onOutput(std::string_view(buffer, static_cast<size_t>(n)));
    }
    close(started.outputFd);
    // Joined before waitpid: until it is reaped, the process id cannot pass to another process
    // that the thread would then signal. `whileRunning` has to return by itself, or this waits on.
    if (actor.joinable()) actor.join();

    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    // An exit with 3 gives exited and 3; a kill at the deadline gives not exited and 9, the number
    // of SIGKILL.
    result.status = result.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return result;
}
