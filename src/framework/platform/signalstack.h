#pragma once

#include <csignal>

// An alternate signal stack for the thread that makes it, while it lives: a thread whose own stack has
// overflowed has no room left for the crash handler, which then runs on this one. Every thread the program
// starts makes one at its start; the one it replaces comes back when it goes.
class SignalStack
{
public:
    SignalStack();
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

private:
    void* m_memory{nullptr};
    size_t m_size{0};
    stack_t m_previous{};
};
