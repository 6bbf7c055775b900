#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Application;

// The report written when the process crashes (a bad memory access, an integer division by zero, an illegal
// instruction, a breakpoint, an abort): what the program is, when and where it crashed, and the native
// backtrace. It is appended to "crashreport.log" in the directory the program started in and written to
// standard error; then the signal's default action ends the process as it would have without the report, core
// dump included.
namespace crashreport {

// Installs the handlers once for the process; the application gives the report its name.
void install(const Application& application);

// The exception code that a crash of the signal with that si_code reports, in the codes' usual numbering
// (0xC0000005 for an access violation, ...).
uint32_t exceptionCode(int signal, int signalCode);
// The name of a code, "Unknown exception" for a code outside the table.
const char* exceptionName(uint32_t code);

// Text appended to a buffer of fixed size without allocating or locking, so that the report can be made
// inside a signal handler whatever state the heap was left in; what does not fit is cut.
class ReportText
{
public:
    void append(std::string_view text);
    void appendDecimal(uint64_t value, int minDigits = 1);
    void appendHex(uint64_t value, int minDigits, bool upperCase);
    std::string_view view() const { return {m_data.data(), m_size}; }

private:
    std::array<char, 64 * 1024> m_data{};
    size_t m_size{0};
};

// What the report says about the program; every text is kept alive by the caller.
struct Identity
{
    std::string_view appName;
    std::string_view version;
    std::string_view compiler;
    std::string_view architecture;
    std::string_view buildDate;
    std::string_view buildType;
    std::string_view revision;
    std::string_view commit;
};

// The report's header, up to and including the "  backtrace:" line; the crash date is given as seconds since
// the epoch in local time.
void appendHeader(ReportText& text, const Identity& identity, int64_t localSeconds, uint32_t code, uintptr_t address);
// One frame line, with the symbol when there is one (an empty name means none).
void appendFrameLine(ReportText& text, int index, std::string_view module, std::string_view symbol,
                     uintptr_t displacement, uintptr_t address);
// The report with the linker names of its frame lines made readable; outside the handler, since that allocates.
std::string demangleFrames(std::string_view report);

} // namespace crashreport
