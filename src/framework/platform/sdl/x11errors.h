#pragma once

// Xlib's own handlers end the process with exit() on any error the X server reports, even one request it
// refused (a window size it cannot take). These replace them: a refused request is logged and the program
// goes on; a lost connection, after which Xlib always ends the process, is a fatal error that says so.
namespace x11errors {

// Installs both handlers; after SDL's video started, which installs handlers of its own.
void install();

} // namespace x11errors
