#pragma once

#include <string>

// A pseudo-terminal that stands in for one of the process's outputs (standard output or standard error)
// while it lives, so that a test sees what a user at a terminal would. The terminal is raw: what arrives is
// exactly what was written.
class PseudoTerminal
{
public:
    explicit PseudoTerminal(int replacedFd);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Everything written to the terminal so far that has not been read yet.
    std::string read();

private:
    int m_replacedFd;
    int m_savedFd = -1;
    int m_master = -1;
};
