#pragma once

#include <string>

// What the program knows about its own build: shown to scripts through g_app and written into crash reports.
namespace buildinfo {

// The project's version ("0.1.0").
std::string version();
// The compiler family and its version ("GCC 12.2.0").
std::string compiler();
// As the compiler's date macro writes it: "Dec 17 2026", the day padded with a space.
std::string date();
// The build configuration ("Release", "Debug", ...).
std::string type();
// The target architecture ("x64", "arm64", ...).
std::string architecture();
// The source revision the build was made from; "unknown" outside a checkout.
std::string commit();
// The number of revisions up to it; "0" outside a checkout.
std::string revision();
// The operating system the program was built for.
std::string operatingSystem();

} // namespace buildinfo
