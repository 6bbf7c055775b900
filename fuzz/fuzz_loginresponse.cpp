// Reads any bytes as a login service's answer body. An accepted answer hands on texts that are JSON again;
// anything else must be refused with one of the check's own texts.
#include "framework/http/loginresponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    LoginAnswer answer;
    std::string error;
    if (parseLoginResponse(body, answer, error)) {
        for (const std::string* text : {&answer.session, &answer.characters, &answer.worlds})
            if (!nlohmann::json::accept(*text)) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
