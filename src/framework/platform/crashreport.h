#pragma once

#include <cstdint>
#include <string>

class Application;

// The report written when the process crashes (a bad memory access, an integer division by zero, an illegal
// instruction, an abort): what the program is, when and where it crashed, and the native backtrace. It is
// appended to "crashreport.log" in the current directory and written to standard error; then the signal's
// default action ends the process as it would have without the report, core dump included.
namespace crashreport {

// Installs the handlers once for the process; the application gives the report its name.
void install(const Application& application);

// The exception code that a crash of the signal with that si_code reports, in the codes' usual numbering
// (0xC0000005 for an access violation, ...).
uint32_t exceptionCode(int signal, int signalCode);
// The name of a code, "Unknown exception" for a code outside the table.
const char* exceptionName(uint32_t code);

struct Identity
{
    std::string appName;
    std::string crashDate;
};

// The report's header, up to and including the "  backtrace:" line.
std::string header(const Identity& identity, uint32_t code, uintptr_t address);
// One frame line, with the symbol when there is one (an empty name means none).
std::string frameLine(int index, const std::string& module, const std::string& symbol, uintptr_t displacement,
                      uintptr_t address);

} // namespace crashreport
