/*
 * Turns the facts of a crash into the report's text. A signal and its si_code become an exception
 * code, which appendHeader writes with its name and the caller's texts into a ReportText;
 * appendFrameLine then adds the backtrace lines below. These steps use constant tables, plain
 * arithmetic and fixed arrays, because they must work inside a signal handler. demangleFrames runs
 * afterwards on the finished text and finds names by the layout appendFrameLine wrote, so a change
 * to that layout must be made in linkerNameOf too.
 */
#include "framework/platform/crashreport.h"
#include "framework/stdext/demangle.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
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

// si_code values repeat between signals (on Linux BUS_ADRALN and FPE_INTDIV are both 1), so an
// entry matches only on the pair.
constexpr SignalCode kSignalCodes[] = {
    {SIGSEGV, SEGV_BNDERR, 0xC000008C}, {SIGBUS, BUS_ADRALN, 0x80000002}, {SIGFPE, FPE_INTDIV, 0xC0000094},
    {SIGFPE, FPE_INTOVF, 0xC0000095},   {SIGFPE, FPE_FLTDIV, 0xC000008E}, {SIGFPE, FPE_FLTOVF, 0xC0000091},
    {SIGFPE, FPE_FLTUND, 0xC0000093},   {SIGFPE, FPE_FLTRES, 0xC000008F}, {SIGFPE, FPE_FLTINV, 0xC0000090},
    {SIGFPE, FPE_FLTSUB, 0xC000008C},   {SIGILL, ILL_PRVOPC, 0xC0000096}, {SIGILL, ILL_PRVREG, 0xC0000096},
    {SIGTRAP, TRAP_TRACE, 0x80000004},
};

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int64_t kSecondsPerDay = 86400;

struct CivilDate
{
    int64_t year;
    unsigned month; // 1 to 12
    unsigned day;
};

// The proleptic Gregorian date of a day counted from 1970-01-01 (Howard Hinnant's days-to-civil algorithm):
// plain arithmetic, since the C library's conversions may take locks or allocate.
CivilDate civilFromDays(int64_t days)
{
    // Moves day 0 to 0000-03-01: with years starting in March the leap day comes last and shifts
    // no month. 1970-01-01 becomes day 719468: era 4, day 135080 of it, year 369, day 306, shifted
    // month 10, hence January 1 of 369 + 1600 + 1.
    days += 719468;
    // Division truncates towards zero, so negative days are first lowered to round down: day -1
    // gives era -1 and dayOfEra 146096, keeping the unsigned cast in range.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, five months take 153 days (31, 30, 31, 30, 31), which this line and the next
    // turn into month and day without a table.
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// As "%b %d %Y %H:%M:%S" writes it.
void appendDate(crashreport::ReportText& text, int64_t localSeconds)
{
    // Rounds down for times before the epoch too: -1 gives day -1 and second 86399, so Dec 31 1969
    // 23:59:59.
    const int64_t days = (localSeconds >= 0 ? localSeconds : localSeconds - kSecondsPerDay + 1) / kSecondsPerDay;
    const auto secondsOfDay = static_cast<uint64_t>(localSeconds - days * kSecondsPerDay);
    const CivilDate date = civilFromDays(days);
    text.append(kMonths[date.month - 1]);
    text.append(" ");
    text.appendDecimal(date.day, 2);
    text.append(" ");
    // appendDecimal takes unsigned values; a negative year would wrap to a huge number, so it is
    // written as 0000.
    text.appendDecimal(static_cast<uint64_t>(std::max<int64_t>(0, date.year)), 4);
    text.append(" ");
    text.appendDecimal(secondsOfDay / 3600, 2);
    text.append(":");
    text.appendDecimal(secondsOfDay / 60 % 60, 2);
    text.append(":");
    text.appendDecimal(secondsOfDay % 60, 2);
}

// Where the linker name lies in a frame line "    N: module(name+0x1f) [0x...]": between the last "(" before
// the last "+" of the line and that "+". A linker name holds neither character, a module path may.
std::pair<size_t, size_t> linkerNameOf(std::string_view line)
{
    // A last line cut by a full buffer may lack the "]" and is then left alone. {0, 0} is an empty
    // range, which the caller takes as no name.
    if (!line.ends_with("]")) return {0, 0};
    const size_t plus = line.rfind('+');
    if (plus == std::string_view::npos) return {0, 0};
    // Searching back from the "+" passes over a "(" in the module path. In "    0:
    // ./app(_Z3foov+0x1f) [0x...]" the "(" is at 12 and the "+" at 20, giving {13, 20}.
    const size_t open = line.rfind('(', plus);
    if (open == std::string_view::npos) return {0, 0};
    return {open + 1, plus};
}
} // namespace

namespace crashreport {

uint32_t exceptionCode(int signal, int signalCode)
{
    // The exact pairs go first, since the switch knows only the signal: SIGSEGV with SEGV_BNDERR
    // gives 0xC000008C, with another si_code 0xC0000005.
    for (const auto& entry : kSignalCodes)
        if (entry.signal == signal && entry.signalCode == signalCode) return entry.code;
    switch (signal) {
    case SIGTRAP:
        return 0x80000003;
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

void ReportText::append(std::string_view text)
{
    // m_size never passes the buffer's size, so the subtraction cannot wrap; once the buffer is
    // full, further appends change nothing.
    const size_t count = std::min(text.size(), m_data.size() - m_size);
    if (count == 0) return;
    std::memcpy(m_data.data() + m_size, text.data(), count);
    m_size += count;
}

void ReportText::appendDecimal(uint64_t value, int minDigits)
{
    // Twenty digits hold the largest 64-bit value. They are collected from the lowest up and
    // written in reverse; the do loop makes 0 yield one digit. minDigits only pads: 7 with 2 gives
    // "07", 2024 with 2 stays "2024".
    std::array<char, 20> digits{};
    int count = 0;
    do {
        digits[static_cast<size_t>(count++)] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < static_cast<int>(digits.size()));
    for (int i = count; i < minDigits; ++i)
        append("0");
    while (count > 0)
        append(std::string_view(&digits[static_cast<size_t>(--count)], 1));
}

void ReportText::appendHex(uint64_t value, int minDigits, bool upperCase)
{
    const char* alphabet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::array<char, 16> digits{};
    int count = 0;
    do {
        digits[static_cast<size_t>(count++)] = alphabet[value & 0xF];
        value >>= 4;
    } while (value != 0 && count < static_cast<int>(digits.size()));
    for (int i = count; i < minDigits; ++i)
        append("0");
    while (count > 0)
        append(std::string_view(&digits[static_cast<size_t>(--count)], 1));
}

void appendHeader(ReportText& text, const Identity& identity, int64_t localSeconds, uint32_t code, uintptr_t address)
{
    text.append("== application crashed\napp name: ");
    text.append(identity.appName);
    text.append("\napp version: ");
    text.append(identity.version);
    text.append("\nbuild compiler: ");
    text.append(identity.compiler);
    text.append(" - ");
    text.append(identity.architecture);
    text.append("\nbuild date: ");
    text.append(identity.buildDate);
    text.append("\nbuild type: ");
    text.append(identity.buildType);
    text.append("\nbuild revision: ");
    text.append(identity.revision);
    text.append(" (");
    text.append(identity.commit);
    text.append(")\ncrash date: ");
    appendDate(text, localSeconds);
    text.append("\nexception: ");
    text.append(exceptionName(code));
    text.append(" (0x");
    text.appendHex(code, 8, true);
    text.append(")\nexception address: 0x");
    text.appendHex(address, 8, true);
    text.append("\n  backtrace:\n");
}

void appendFrameLine(ReportText& text, int index, std::string_view module, std::string_view symbol,
                     uintptr_t displacement, uintptr_t address)
{
    text.append("    ");
    text.appendDecimal(static_cast<uint64_t>(index));
    text.append(": ");
    text.append(module);
    if (!symbol.empty()) {
        text.append("(");
        text.append(symbol);
        text.append("+0x");
        text.appendHex(displacement, 1, false);
        text.append(")");
    }
    text.append(" [0x");
    text.appendHex(address, 16, true);
    text.append("]\n");
}

std::string demangleFrames(std::string_view report)
{
    std::string result;
    result.reserve(report.size());
    while (!report.empty()) {
        const size_t end = report.find('\n');
        const std::string_view line = report.substr(0, end);
        report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
        const auto [begin, finish] = linkerNameOf(line);
        // "_Z" starts a mangled C++ name; a C name such as main is copied with its line unchanged.
        if (begin < finish && line.substr(begin).starts_with("_Z")) {
            result += line.substr(0, begin);
            result += stdext::demangle_symbol(std::string(line.substr(begin, finish - begin)).c_str());
            result += line.substr(finish);
        } else {
            result += line;
        }
        // Puts back only a newline that was there, so a report without C++ names comes out byte
        // for byte the same.
        if (end != std::string_view::npos) result += '\n';
    }
    return result;
}

} // namespace crashreport
