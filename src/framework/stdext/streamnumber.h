#pragma once

#include <string_view>

// Numbers read from the front of a text as a stream extraction in the classic locale reads them, without a
// stream: white space before the number is skipped, then the longest text the extraction would take must
// convert to the type. An unsigned number takes a minus sign by wrapping around; a number beyond the type's
// range fails (a float too small for its type reads as the C library rounds it). On success `text` is left
// right after the number and `out` holds it; on failure `out` is unchanged.
namespace stdext {

bool readStreamNumber(std::string_view& text, int& out);
bool readStreamNumber(std::string_view& text, unsigned& out);
bool readStreamNumber(std::string_view& text, float& out);
bool readStreamNumber(std::string_view& text, double& out);

// All of them in order, ending exactly at the end of the text (trailing white space fails).
template<typename... T>
bool readWholeStreamNumbers(std::string_view text, T&... out)
{
    return (readStreamNumber(text, out) && ...) && text.empty();
}

} // namespace stdext
