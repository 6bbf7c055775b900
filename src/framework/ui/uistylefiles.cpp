/*
 * Derives variant file names by cutting the extension.
 */
#include "framework/ui/uistylefiles.h"

std::string styleFileStem(const std::string& file)
{
    const size_t slash = file.rfind('/');
    const size_t dot = file.rfind('.');
    // In "/ui.d/login" the dot at 3 precedes the slash at 5, so nothing is cut.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? file.substr(0, dot) : file;
}

std::string styleVariantFile(const std::string& file, const std::string& variant)
{
    return styleFileStem(file) + "." + variant;
}
