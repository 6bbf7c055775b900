#pragma once

#include <string>

struct _XDisplay;

// The top-level window of the process that is shown on the display (its _NET_WM_PID names the process), 0
// while there is none; the second form waits for it, at most `timeoutSeconds`.
unsigned long shownWindowOf(_XDisplay* display, long pid);
unsigned long waitForShownWindowOf(_XDisplay* display, long pid, int timeoutSeconds);

// Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
void askWindowToClose(_XDisplay* display, unsigned long window);

// Asks the shown window of the process to close once it has appeared on the display (the DISPLAY of the
// environment when the name is empty); false when it did not appear within the time.
bool closeWindowOfProcess(int pid, int timeoutSeconds, const std::string& displayName = {});

// Closes the X connection of the process once its window has appeared, as a server that went away would;
// false when the window did not appear within the time.
bool disconnectProcess(int pid, int timeoutSeconds, const std::string& displayName = {});
