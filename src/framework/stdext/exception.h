#pragma once

#include <exception>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace stdext {

// Base of every failure raised inside the framework; carries one message text.
class exception : public std::exception
{
public:
    exception() = default;
    explicit exception(std::string message) : m_message(std::move(message)) {}
    template<typename... Args>
    explicit exception(fmt::format_string<Args...> format, Args&&... args)
        : m_message(fmt::format(format, std::forward<Args>(args)...))
    {}

    const char* what() const noexcept override { return m_message.c_str(); }

protected:
    std::string m_message;
};

// Raised by the text utilities.
class string_error : public exception
{
public:
    explicit string_error(std::string message) : exception(std::move(message)) {}
};

// Raised by the throwing form of the conversions.
class cast_exception : public exception
{
public:
    cast_exception() : exception(std::string("failed to cast value")) {}
};

} // namespace stdext
