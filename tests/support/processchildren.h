#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// The processes whose parent is `pid` (from /proc), for a test that started a script and acts on what the
// script started.
std::vector<int> childProcessesOf(int pid);

// The arguments the process was started with, each followed by a space; empty once it has gone.
std::string commandLineOf(int pid);

// The first child of `pid` whose command line contains `text`, waiting at most `timeout`; -1 when none came.
int awaitChildProcess(int pid, const std::string& text, std::chrono::milliseconds timeout);

// Whether the process still runs (a zombie that waits for its parent counts as gone).
bool processRuns(int pid);

// The process's resident memory in bytes (VmRSS of /proc/PID/status); 0 once it has gone.
size_t residentBytesOf(int pid);
