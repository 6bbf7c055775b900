#pragma once

#include <exception>
#include <string>

// The message of the exception that the action throws, or "no error".
template <typename Action> std::string errorOf(Action action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}
