#include "framework/app/buildinfo.h"
#include "framework/platform/crashreport.h"

#include <csignal>
#include <fmt/format.h>
#include <utility>

namespace {
constexpr uint32_t kAccessViolation = 0xC0000005;
constexpr uint32_t kIllegalInstruction = 0xC000001D;
constexpr uint32_t kInPageError = 0xC0000006;
constexpr uint32_t kNoncontinuable = 0xC0000025;

constexpr std::pair<uint32_t, const char*> kExceptionNames[] = {
    {0x80000001, "Guard page"},
    {0x80000002, "Datatype misalignment"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {kAccessViolation, "Access violation"},
    {kInPageError, "In page error"},
    {0xC0000008, "Invalid handle"},
    {kIllegalInstruction, "Illegal instruction"},
    {kNoncontinuable, "Noncontinuable exception"},
    {0xC0000026, "Invalid disposition"},
    {0xC000008C, "Array bounds exceeded"},
    {0xC000008D, "Float denormal operand"},
    {0xC000008E, "Float divide by zero"},
    {0xC000008F, "Float inexact result"},
    {0xC0000090, "Float invalid operation"},
    {0xC0000091, "Float overflow"},
    {0xC0000092, "Float stack check"},
    {0xC0000093, "Float underflow"},
    {0xC0000094, "Integer divide by zero"},
    {0xC0000095, "Integer overflow"},
    {0xC0000096, "Privileged instruction"},
    {0xC00000FD, "Stack overflow"},
};

struct SignalCode
{
    int signal;
    int signalCode;
    uint32_t code;
};

constexpr SignalCode kSignalCodes[] = {
    {SIGSEGV, SEGV_BNDERR, 0xC000008C}, {SIGBUS, BUS_ADRALN, 0x80000002}, {SIGFPE, FPE_INTDIV, 0xC0000094},
    {SIGFPE, FPE_INTOVF, 0xC0000095},   {SIGFPE, FPE_FLTDIV, 0xC000008E}, {SIGFPE, FPE_FLTOVF, 0xC0000091},
    {SIGFPE, FPE_FLTUND, 0xC0000093},   {SIGFPE, FPE_FLTRES, 0xC000008F}, {SIGFPE, FPE_FLTINV, 0xC0000090},
    {SIGFPE, FPE_FLTSUB, 0xC000008C},   {SIGILL, ILL_PRVOPC, 0xC0000096}, {SIGILL, ILL_PRVREG, 0xC0000096},
};
} // namespace

namespace crashreport {

uint32_t exceptionCode(int signal, int signalCode)
{
    for (const auto& entry : kSignalCodes)
        if (entry.signal == signal && entry.signalCode == signalCode) return entry.code;
    switch (signal) {
    case SIGSEGV:
        return kAccessViolation;
    case SIGBUS:
        return kInPageError;
    case SIGILL:
        return kIllegalInstruction;
    case SIGFPE:
        return 0xC0000090; // a floating-point fault the kernel did not classify
    default:
        // An abort: the program gave up, and nothing can continue it.
        return kNoncontinuable;
    }
}

const char* exceptionName(uint32_t code)
{
    for (const auto& [value, name] : kExceptionNames)
        if (value == code) return name;
    return "Unknown exception";
}

std::string header(const Identity& identity, uint32_t code, uintptr_t address)
{
    return fmt::format("== application crashed\napp name: {}\napp version: {}\nbuild compiler: {} - {}\n"
                       "build date: {}\nbuild type: {}\nbuild revision: {} ({})\ncrash date: {}\n"
                       "exception: {} (0x{:08X})\nexception address: 0x{:08X}\n  backtrace:\n",
                       identity.appName, buildinfo::version(), buildinfo::compiler(), buildinfo::architecture(),
                       buildinfo::date(), buildinfo::type(), buildinfo::revision(), buildinfo::commit(),
                       identity.crashDate, exceptionName(code), code, address);
}

std::string frameLine(int index, const std::string& module, const std::string& symbol, uintptr_t displacement,
                      uintptr_t address)
{
    if (symbol.empty()) return fmt::format("    {}: {} [0x{:016X}]\n", index, module, address);
    return fmt::format("    {}: {}({}+0x{:x}) [0x{:016X}]\n", index, module, symbol, displacement, address);
}

} // namespace crashreport
