#pragma once

// Asks the shown window of the process to close, as a window manager's close button does (WM_DELETE_WINDOW),
// once the window has appeared; false when it did not appear within the time.
bool closeWindowOfProcess(int pid, int timeoutSeconds);
