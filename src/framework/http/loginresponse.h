#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

// What an accepted login answer hands on to the scripts, each as compact JSON text.
struct LoginAnswer
{
    std::string session;
    std::string characters;
    std::string worlds;
};

// The check of a login service's answer body. True with the answer filled in; false with the failure text
// for the user in `error`.
bool parseLoginResponse(std::string_view body, LoginAnswer& answer, std::string& error);

// The body parsed as strict JSON, nesting bounded so that writing it back cannot exhaust the stack. Throws
// nlohmann's exceptions or std::length_error.
nlohmann::json parseLoginJson(std::string_view body);

// A JSON "errorCode" as an integer: a boolean counts as 0 or 1, a fraction is cut, values beyond 32 bits are
// clamped. Throws nlohmann's type error for any other JSON type.
int errorCodeOf(const nlohmann::json& value);
