#pragma once

#include <string_view>

// Where a crash report is saved: "crashreport.log" in the directory the program started in, held open so that
// saving needs no path lookup of the current directory at the time of the crash.
struct CrashReportFile
{
    int directory{-1}; // -1: the directory could not be read
    const char* path{""};
};

// Writes the report to standard error, appends it to the file and says on standard error whether that worked.
// Only async-signal-safe calls: the crash handler uses it when no helper took the report.
void writeCrashReport(std::string_view report, const CrashReportFile& file);
