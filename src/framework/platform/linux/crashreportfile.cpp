/*
 * Saves a finished report with plain system calls: standard error gets the text first, so that it
 * is shown even when the file cannot be opened, and then a line with the outcome.
 */
#include "framework/platform/linux/crashreportfile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr const char* kReportFileName = "crashreport.log";

void writeAll(int fd, std::string_view text)
{
    // write may take only part of the text, so the rest is offered again until none is left or a
    // call fails.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}
} // namespace

void writeCrashReport(std::string_view report, const CrashReportFile& file)
{
    writeAll(STDERR_FILENO, report);
    if (file.directory < 0) {
        writeAll(STDERR_FILENO, "ERROR: Failed to get current directory for crash report\n");
        return;
    }
    const int fd = ::openat(file.directory, kReportFileName, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        writeAll(STDERR_FILENO, "ERROR: Failed to save crash report to ");
    } else {
        writeAll(fd, report);
        ::close(fd);
        writeAll(STDERR_FILENO, "Crash report saved to file ");
    }
    writeAll(STDERR_FILENO, std::string_view(file.path, std::strlen(file.path)));
    writeAll(STDERR_FILENO, "\n");
}
