#include "framework/platform/fatalerror.h"

#include <string>

#include "framework/platform/platformwindow.h"

void displayFatalError(std::string_view message)
{
    g_window.displayFatalError(std::string(message));
}
