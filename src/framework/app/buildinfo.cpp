/*
 * Answers each question about the build with text fixed at compile time, from build macros or from
 * the compiler's own.
 */
#include "framework/app/buildinfo.h"

namespace buildinfo {

std::string version()
{
    return MARLWICK_VERSION;
}

std::string compiler()
{
#if defined(__clang__)
    // Clang is tested first because it also defines __GNUC__ and would otherwise be reported as
    // GCC.
    return "Clang " __clang_version__;
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#else
    return "unknown compiler";
#endif
}

std::string date()
{
    // This is the day this source was last compiled, not linked.
    return __DATE__;
}

std::string type()
{
    return MARLWICK_BUILD_TYPE;
}

std::string architecture()
{
#if defined(__x86_64__)
    return "x64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "x86";
#else
    return "unknown";
#endif
}

std::string commit()
{
    return MARLWICK_BUILD_COMMIT;
}

std::string revision()
{
    return MARLWICK_BUILD_REVISION;
}

std::string operatingSystem()
{
#if defined(__linux__)
    return "linux";
#else
    return "unknown";
#endif
}

} // namespace buildinfo
