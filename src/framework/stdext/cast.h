#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/stdext/exception.h"
#include "framework/stdext/streamnumber.h"
#include "framework/stdext/string.h"

#include <concepts>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// Conversions between texts and values in three forms: `cast` reports success and never throws,
// `cast_or_throw` raises `cast_exception`, `cast_or` logs to standard error and returns a default.
namespace stdext {

bool cast(std::string_view text, int& out);
bool cast(std::string_view text, bool& out);
// Digits with an optional leading minus and at most one inner point; no exponent. Empty reads as 0.
bool cast(std::string_view text, double& out);
// As double, with an optional exponent ("1e9", "2.5E-3").
bool cast(std::string_view text, float& out);
inline bool cast(std::string_view text, std::string& out)
{
    out = text;
    return true;
}

template<std::integral T>
    requires(!std::same_as<T, bool>)
bool cast(T value, std::string& out)
{
    out = std::to_string(value);
    return true;
}

template<typename T>
bool cast(const TPoint<T>& point, std::string& out)
{
    std::ostringstream stream;
    stream << point;
    out = stream.str();
    return true;
}

// Stream extraction that must use up the whole text (trailing white space included), for the types that have
// no reader of their own. A reader that raises its own error fails the conversion like any other text that does
// not read.
template<typename R>
bool cast_by_stream(std::string_view text, R& out)
{
    std::istringstream stream{std::string(text)};
    R value = out;
    try {
        if (!(stream >> value) || !stream.eof()) return false;
    } catch (const std::exception&) {
        return false;
    }
    out = value;
    return true;
}

// The unsigned integers and the geometric types read as the stream extraction would read them, the whole text
// used up, without building a stream.
inline bool cast(std::string_view text, unsigned& out)
{
    unsigned value = 0;
    if (!readWholeStreamNumbers(text, value)) return false;
    out = value;
    return true;
}
template<typename T>
bool cast(std::string_view text, TPoint<T>& out)
{
    T x{}, y{};
    if (!readWholeStreamNumbers(text, x, y)) return false;
    out = TPoint<T>(x, y);
    return true;
}
template<typename T>
bool cast(std::string_view text, TSize<T>& out)
{
    T width{}, height{};
    if (!readWholeStreamNumbers(text, width, height)) return false;
    out = TSize<T>(width, height);
    return true;
}
template<typename T>
bool cast(std::string_view text, TRect<T>& out)
{
    T x{}, y{}, width{}, height{};
    if (!readWholeStreamNumbers(text, x, y, width, height)) return false;
    out = TRect<T>(x, y, width, height);
    return true;
}

template<typename R, typename T>
    requires requires(const T& in, R& out) { cast(in, out); }
R cast_or_throw(const T& in)
{
    R out{};
    if (!cast(in, out)) throw cast_exception();
    return out;
}

template<typename R, typename T>
R cast_or(const T& in, const R& fallback)
{
    try {
        return cast_or_throw<R>(in);
    } catch (const exception& e) {
        std::cerr << "CAST ERROR: " << e.what() << std::endl;
        return fallback;
    }
}

// The typed form of split (string.h): every piece converted in order by the throwing cast, whose
// cast_exception ends the split.
template <typename R> std::vector<R> split(std::string_view text, std::string_view separators)
{
    std::vector<R> values;
    for (const std::string& piece : split(text, separators))
        values.push_back(cast_or_throw<R>(std::string_view(piece)));
    return values;
}

} // namespace stdext
