#pragma once

#include "framework/platform/linux/crashreportfile.h"

#include <string_view>

// A process of the program's own, forked while the program is still sound, that finishes a crash report: it
// makes the linker names readable, saves the report and tells the player where it is. Those steps allocate,
// and a crashed process may have died holding the allocator's lock, so it only hands the helper the raw text.
// The helper ends with the process that started it.
namespace crashreporthelper {

// Starts the helper for this process; false when it could not be started. Dialogs: whether it shows the
// player a message box once the report is saved.
bool start(const CrashReportFile& file, bool dialogs);

// Hands the report to this process's helper and waits, for a bounded time, until it is saved. False when no
// helper took it, so the caller saves it itself. Only async-signal-safe calls.
bool deliver(std::string_view report);

} // namespace crashreporthelper
