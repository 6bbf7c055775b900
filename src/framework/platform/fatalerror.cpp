#include "framework/platform/fatalerror.h"

#include <iostream>

void displayFatalError(std::string_view message)
{
    std::cerr << "FATAL ERROR\n" << message << std::endl;
}
