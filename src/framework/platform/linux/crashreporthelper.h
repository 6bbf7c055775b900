#pragma once

#include "framework/platform/linux/crashreportfile.h"

#include <string_view>

// A process of the program's own, started while the program is still sound, that finishes a crash report: it
// makes the linker names readable, saves the report and tells the player where it is. Those steps allocate,
// and a crashed process may have died holding the allocator's lock, so it only hands the helper the raw text.
// The helper runs a fresh image of the program's executable, since a fork alone would inherit any lock another
// thread held at that moment. It ends with the process that started it.
namespace crashreporthelper {

// Starts the helper for this process without waiting for its image to run; false when it could not be forked.
// Dialogs: whether it shows the player a message box once the report is saved.
bool start(const CrashReportFile& file, bool dialogs);

// Hands the report to this process's helper and waits, for a bounded time, until it is saved. False when no
// helper took it, so the caller saves it itself. Only async-signal-safe calls.
bool deliver(std::string_view report);

} // namespace crashreporthelper
