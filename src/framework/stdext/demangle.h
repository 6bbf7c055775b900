#pragma once

#include <string>
#include <typeinfo>

namespace stdext {

// The readable name of a type from its run-time type information ("std::vector<int, ...>").
std::string demangle_type_name(const std::type_info& type);

template <typename T> std::string undecorated_type_name()
{
    return demangle_type_name(typeid(T));
}

// A linker symbol made readable ("_ZN3Foo3barEv" -> "Foo::bar()"); a name that is not mangled comes back as is.
std::string demangle_symbol(const char* symbol);

// The bare name of a class ("UIWidget"): the Lua name of a script class.
std::string undecorated_class_name(const std::type_info& type);

template <typename T> std::string undecorated_class_name()
{
    return undecorated_class_name(typeid(T));
}

} // namespace stdext
