#include "framework/platform/fatalerror.h"

#include "framework/platform/platformwindow.h"
#include "framework/stdext/string.h"

#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool sameDestination(int first, int second)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
} // namespace

void displayFatalError(std::string_view message)
{
    g_window.displayFatalError(std::string(message));
}

namespace {
// The logger has just written the fatal line to standard output. Where standard error ends up in the same
// place (the terminal, or one file for both) the text would stand there twice.
void writeToSeparateStandardError(std::string_view text)
{
    if (sameDestination(STDOUT_FILENO, STDERR_FILENO)) return;
    std::cerr << (::isatty(STDERR_FILENO) ? stdext::escape_control_characters(text) : std::string(text)) << std::endl;
}
} // namespace

void writeFatalErrorText(std::string_view message)
{
    writeToSeparateStandardError(std::string("FATAL ERROR\n").append(message));
}

void writeFatalErrorCause(std::string_view line)
{
    writeToSeparateStandardError(line);
}
