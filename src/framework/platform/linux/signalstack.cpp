#include "framework/platform/signalstack.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// Room for the crash handler's walk of the stack and its symbol lookups, even when instrumented.
constexpr size_t kMinimumSize = 64 * 1024;
} // namespace

SignalStack::SignalStack()
{
    m_size = std::max<size_t>(kMinimumSize, static_cast<size_t>(std::max(0L, ::sysconf(_SC_SIGSTKSZ))));
    m_memory = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (m_memory == MAP_FAILED) {
        m_memory = nullptr;
        return;
    }
    stack_t stack{};
    stack.ss_sp = m_memory;
    stack.ss_size = m_size;
    if (::sigaltstack(&stack, &m_previous) != 0) {
        ::munmap(m_memory, m_size);
        m_memory = nullptr;
    }
}

SignalStack::~SignalStack()
{
    if (!m_memory) return;
    // The stack it replaced (or none) comes back: it may belong to a runtime that frees it when the thread ends.
    m_previous.ss_flags &= SS_DISABLE;
    ::sigaltstack(&m_previous, nullptr);
    ::munmap(m_memory, m_size);
}
