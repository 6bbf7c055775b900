/*
 * Turns the body of a login answer into either three JSON texts or a message for the user.
 * parseLoginResponse tests for an error code before it looks for the data, so a refusal without
 * session fields still shows its own message. Exceptions from the two helpers end in its catch
 * block, which replaces them with one general text.
 */
#include "framework/http/loginresponse.h"

#include "framework/core/logger.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
constexpr int kMaxJsonDepth = 256;
}

nlohmann::json parseLoginJson(std::string_view body)
{
    // Runs for each parse event, so the throw stops a deep body while it is being read, before the
    // whole tree exists.
    const nlohmann::json::parser_callback_t limitDepth = [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMaxJsonDepth) throw std::length_error("JSON nested too deeply");
        return true;
    };
    return nlohmann::json::parse(body, limitDepth);
}

int errorCodeOf(const nlohmann::json& value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // std::clamp would pass NaN through, and casting that to int is undefined. Otherwise 2.9
        // gives 2 and 1e20 gives 2147483647.
        if (std::isnan(number)) return 0;
        return static_cast<int>(std::clamp(std::trunc(number), lowest, highest));
    }
    // Must come before the is_number_integer test, which also holds for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 instead of being capped.
    if (value.is_number_unsigned())
        return static_cast<int>(std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int>::max()));
    if (value.is_number_integer())
        return static_cast<int>(std::clamp<int64_t>(value.get<int64_t>(), std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
    return value.get<bool>() ? 1 : 0;
}

bool parseLoginResponse(std::string_view body, LoginAnswer& answer, std::string& error)
{
    try {
        const nlohmann::json json = parseLoginJson(body);
        if (json.is_object() && json.contains("errorCode")) {
            if (const int code = errorCodeOf(json["errorCode"]); code != 0) {
                // A message that is not a string makes value() throw, which leads to the general
                // text below.
                error = json.value("errorMessage", std::string("Authenticator token required."));
                g_logger.debug("Login error code: {}", code);
                return false;
            }
        }
        if (!json.is_object() || !json.contains("session") || !json.contains("playdata")) {
            error = "Missing session or playdata.";
            return false;
        }
        const nlohmann::json& playdata = json["playdata"];
        if (!playdata.is_object() || !playdata.contains("characters") || !playdata.contains("worlds")) {
            error = "Missing characters or worlds.";
            return false;
        }
        answer.session = json["session"].dump();
        answer.characters = playdata["characters"].dump();
        answer.worlds = playdata["worlds"].dump();
        return true;
    } catch (const std::exception&) {
        g_logger.info("Failed to parse json response");
        error = "Invalid response received from server (expected JSON).";
        return false;
    }
}
