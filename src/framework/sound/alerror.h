#pragma once

#include <optional>
#include <string>

// OpenAL keeps one error per context until it is read: this reads it, and gives its text when there was one.
std::optional<std::string> takeAlError();
