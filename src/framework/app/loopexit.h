#pragma once

#include <functional>

// A call of exit() while the render and logic loops run (a script's os.exit, a library that ends the
// process on its own) destroys the program's objects while the other loop still uses them. The handler
// that this registers with atexit runs before those destructors: it asks the loops to stop and waits until
// every loop but the caller's own has left, so that nothing runs beside the destructors.
namespace loopexit {

// Registers the exit handler once per process; `requestStop` is what makes both loops leave.
void install(std::function<void()> requestStop);
// The render loop's thread marks both loops as running before it starts the logic loop, so that an exit
// in between waits too; the logic loop names its thread, which cannot wait for itself; each loop says when
// it has left.
void enterLoops();
void enterLogicThread();
void leaveLogicLoop();
void leaveRenderLoop();
// What the exit handler does; also callable directly.
void stopLoops();

} // namespace loopexit
