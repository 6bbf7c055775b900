#pragma once

#include "framework/graphics/declarations.h"

#include <string>

// What the X server shows of the process's window (its shown top-level window, as shownWindowOf finds it), as
// opaque RGBA: the screen as a person sees it, past the program's own screenshot path. Null when the window is
// not shown or the display could not be opened (the DISPLAY of the environment when the name is empty).
ImagePtr captureWindowOfProcess(int pid, const std::string& displayName = {});
