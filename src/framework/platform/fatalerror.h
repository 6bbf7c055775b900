#pragma once

#include <string_view>

// The fatal box: the message on standard error, and a window with an OK button once a display is open.
// Returns when the user has closed it.
void displayFatalError(std::string_view message);

// The box's text on standard error, unless standard error shows the same place as standard output, where the
// logger has written the fatal line already; at a terminal its control characters are escaped.
void writeFatalErrorText(std::string_view message);

// The logged line that caused the fatal error, on standard error before the box's text, under the same rule.
void writeFatalErrorCause(std::string_view line);
