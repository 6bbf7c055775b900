/*
 * Turns mangled C++ names into readable ones through the ABI's demangler, falling back to the
 * given name when that fails.
 */
#include "framework/stdext/demangle.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace stdext {

std::string demangle_type_name(const std::type_info& type)
{
    int status = 0;
    // The demangler returns a buffer allocated with malloc, so it must be released with free, not
    // delete.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                           &std::free);
    std::string result = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    constexpr size_t kMaximumLength = 1023;
    // Longer names, common with nested templates, are cut to 1023 characters; demangle_symbol has
    // no such limit.
    if (result.size() > kMaximumLength) result.resize(kMaximumLength);
    return result;
}

std::string demangle_symbol(const char* symbol)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                           &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(symbol);
}

std::string undecorated_class_name(const std::type_info& type)
{
    // The Itanium names carry no "class " keyword to strip, so the readable name is the bare name.
    return demangle_type_name(type);
}

} // namespace stdext
