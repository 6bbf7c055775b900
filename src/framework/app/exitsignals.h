#pragma once

class Application;

// SIGINT and SIGTERM as close requests. The handler only raises a flag (nothing else is safe inside a
// signal handler); the application's poll turns the first request of the process into a close posted to
// g_dispatcher, so the scripts decide on it like a click on the window's close button.
namespace exitsignals {

// Installs the handler for the application, whose stopping and terminated flags it reads.
void install(const Application& application);
// Restores the default handling of both signals.
void uninstall();
// True once for the first request that arrived while the application was neither stopping nor terminated.
bool takeCloseRequest();

} // namespace exitsignals
