#pragma once

#include "framework/core/modules/modulemanager.h"

// Live reload lasts as long as the process: a test that switched it on switches it off again, once the
// dispatcher that ran its scan timer has stopped, so that later tests destroy widgets without the reference
// check holding them.
class ModuleManagerPeer
{
public:
    static void disableAutoReload() { g_modules.m_reloadEnabled = false; }
};
