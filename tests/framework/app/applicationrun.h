#pragma once

#include "framework/app/applicationdrawevents.h"

#include <functional>
#include <memory>

// For death tests: the whole graphical application in this process, with these drawing hooks and its log on
// standard error. It runs until its frame clock has passed `exitAfterMs`; `afterRun` runs before it winds down.
// The process then ends, with status 0, or 1 when the application still says it runs.
[[noreturn]] void runApplicationInThisProcess(std::shared_ptr<ApplicationDrawEvents> drawEvents, int exitAfterMs,
                                              const std::function<void()>& afterRun = {});
