/*
 * Converts numbers, texts, geometry, colours, devices and script objects between C++ and the Lua
 * stack. Pushing a structured value builds a table with named integer fields, and reading one
 * takes the same field names back. Reads leave the stack at the height they found it, so a caller
 * can go on using the same index, negative or not. Wide integers are read as doubles first and
 * then wrapped, while most structured types also accept a text form and take nil as a default
 * value.
 */
#include "framework/luaengine/luavaluecasts.h"

#include "framework/stdext/cast.h"

#include <cfloat>
#include <cmath>

namespace {
// The value of a double modulo 2^64 after truncation toward zero, as the bits of a 64-bit integer: the
// wrap that a conversion to 64 bits gives, for every double. NaN and infinities give 0.
uint64_t wrapToUint64(double value)
{
    if (!std::isfinite(value)) return 0;
    value = std::trunc(value);
    if (value >= 0 && value < 18446744073709551616.0) return static_cast<uint64_t>(value);
    // A negative double cannot be cast straight to an unsigned type, so it goes through the signed
    // one, whose conversion wraps: -1.0 gives 18446744073709551615.
    if (value < 0 && value >= -9223372036854775808.0) return static_cast<uint64_t>(static_cast<int64_t>(value));
    // Only magnitudes too large for both casts above get here. 2^64 + 4096 leaves 4096, and a
    // negative remainder is moved up by 2^64.
    double low = std::fmod(value, 18446744073709551616.0);
    if (low < 0) low += 18446744073709551616.0;
    return low < 18446744073709551616.0 ? static_cast<uint64_t>(low) : 0;
}

// The double cast's rule: a number, a numeric text or nil.
bool readNumber(int index, double& out)
{
    out = g_lua.toNumber(index);
    // A zero is ambiguous, since toNumber also gives 0 for what it cannot read. Only then is the
    // type looked at: the number 0 and nil succeed, a table fails.
    return out != 0 || g_lua.isNumber(index) || g_lua.isNil(index);
}

// Reads a field of the table at `index` as an integer; a missing or non-numeric field is 0.
int32_t integerField(const char* key, int index)
{
    g_lua.getField(key, index);
    // Popping the field restores the stack height, so a negative index still names the same table
    // at the caller's next read.
    return g_lua.popInteger();
}

void setIntegerField(const char* key, int32_t value)
{
    // Expects the table on top of the stack. The pushed value moves it to -2, and setField takes
    // the value off again.
    g_lua.pushInteger(value);
    g_lua.setField(key, -2);
}

// The text form of a value: the whole text must be read.
template <typename T> bool castText(int index, T& out)
{
    return stdext::cast_by_stream(g_lua.toString(index), out);
}
} // namespace

bool luavalue_cast(int index, bool& out)
{
    out = g_lua.toBoolean(index);
    return true;
}

bool luavalue_cast(int index, double& out)
{
    return readNumber(index, out);
}

bool luavalue_cast(int index, float& out)
{
    // A failed read still writes the output, as 0; callers have to look at the result to tell it
    // from a real zero.
    double value = 0;
    const bool ok = readNumber(index, value);
    // Beyond the float range the value becomes an infinity of its sign rather than an undefined conversion.
    if (value > FLT_MAX)
        out = HUGE_VALF;
    else if (value < -FLT_MAX)
        out = -HUGE_VALF;
    else
        out = static_cast<float>(value);
    return ok;
}

bool luavalue_cast(int index, uint32_t& out)
{
    double value = 0;
    const bool ok = readNumber(index, value);
    // Narrowing keeps the low 32 bits of the wrapped value: -1 becomes 4294967295 and 4294967296
    // becomes 0.
    out = static_cast<uint32_t>(wrapToUint64(value));
    return ok;
}

bool luavalue_cast(int index, int64_t& out)
{
    double value = 0;
    const bool ok = readNumber(index, value);
    // Values from 2^63 up turn negative here: 2^63 itself gives the lowest 64-bit integer.
    out = static_cast<int64_t>(wrapToUint64(value));
    return ok;
}

bool luavalue_cast(int index, uint64_t& out)
{
    double value = 0;
    const bool ok = readNumber(index, value);
    out = wrapToUint64(value);
    return ok;
}

int luavalue_push(std::string_view text)
{
    g_lua.pushString(text);
    return 1;
}

bool luavalue_cast(int index, std::string& out)
{
    out = g_lua.toString(index);
    return true;
}

bool luavalue_cast(int index, std::string_view& out)
{
    out = g_lua.toStringView(index);
    return true;
}

int luavalue_push(const Point& point)
{
    // The arguments are size hints: no array part and room for two named fields, which spares the
    // table from growing while it is filled.
    g_lua.createTable(0, 2);
    setIntegerField("x", point.x);
    setIntegerField("y", point.y);
    return 1;
}

int luavalue_push(const Size& size)
{
    g_lua.createTable(0, 2);
    setIntegerField("width", size.width());
    setIntegerField("height", size.height());
    return 1;
}

int luavalue_push(const Rect& rect)
{
    g_lua.createTable(0, 4);
    setIntegerField("x", rect.x1);
    setIntegerField("y", rect.y1);
    // The size is stored instead of the second corner, matching the fields that the cast to Rect
    // reads.
    setIntegerField("width", rect.width());
    setIntegerField("height", rect.height());
    return 1;
}

int luavalue_push(const Color& color)
{
    g_lua.createTable(0, 4);
    // Red sits in the lowest byte and alpha in the highest: 0x80FF4020 gives r 32, g 64, b 255 and
    // a 128.
    setIntegerField("r", static_cast<int32_t>(color.rgba() & 0xFF));
    setIntegerField("g", static_cast<int32_t>((color.rgba() >> 8) & 0xFF));
    setIntegerField("b", static_cast<int32_t>((color.rgba() >> 16) & 0xFF));
    setIntegerField("a", static_cast<int32_t>((color.rgba() >> 24) & 0xFF));
    return 1;
}

int luavalue_push(const Device& device)
{
    g_lua.createTable(0, 2);
    setIntegerField("type", static_cast<int32_t>(device.type));
    setIntegerField("os", static_cast<int32_t>(device.os));
    return 1;
}

bool luavalue_cast(int index, Point& out)
{
    if (g_lua.isTable(index)) {
        out.x = integerField("x", index);
        out.y = integerField("y", index);
        return true;
    }
    if (g_lua.isString(index)) return castText(index, out);
    if (g_lua.isNil(index)) {
        out = Point();
        return true;
    }
    // A value of any other type fails and leaves the output untouched.
    return false;
}

bool luavalue_cast(int index, Size& out)
{
    if (g_lua.isTable(index)) {
        out.setWidth(integerField("width", index));
        out.setHeight(integerField("height", index));
        return true;
    }
    if (g_lua.isString(index)) return castText(index, out);
    if (g_lua.isNil(index)) {
        out = Size(0, 0);
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Rect& out)
{
    if (g_lua.isTable(index)) {
        const int32_t x = integerField("x", index);
        const int32_t y = integerField("y", index);
        const int32_t width = integerField("width", index);
        const int32_t height = integerField("height", index);
        // Built in one step from the position and size, so the corners are worked out by the
        // constructor and not here.
        out = Rect(x, y, width, height);
        return true;
    }
    if (g_lua.isString(index)) return castText(index, out);
    if (g_lua.isNil(index)) {
        out = Rect();
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Color& out)
{
    if (g_lua.isTable(index)) {
        out.setRed(integerField("r", index));
        out.setGreen(integerField("g", index));
        out.setBlue(integerField("b", index));
        // An absent component reads as 0, alpha included, so a table with only r, g and b gives
        // alpha 0.
        out.setAlpha(integerField("a", index));
        return true;
    }
    if (g_lua.isString(index)) return castText(index, out);
    if (g_lua.isNil(index)) {
        // Nil means white here, whereas a nil Point or Rect gives the default-constructed value.
        out = Color::white;
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Device& out)
{
    if (g_lua.isTable(index)) {
        // The number is cast without a range check, so the result may match no named enumerator.
        // Unlike the geometry types, a device has no text form.
        out.type = static_cast<DeviceType>(integerField("type", index));
        out.os = static_cast<OperatingSystem>(integerField("os", index));
        return true;
    }
    if (g_lua.isNil(index)) {
        out = Device{DeviceType::None, OperatingSystem::None};
        return true;
    }
    return false;
}

int luavalue_push(const LuaObjectPtr& object)
{
    // An empty pointer becomes nil, so exactly one value is pushed either way and the returned
    // count holds.
    if (object)
        g_lua.pushObject(object);
    else
        g_lua.pushNil();
    return 1;
}

int luavalue_push(const LuaNativeFunction& function)
{
    g_lua.pushNativeFunction(function);
    return 1;
}

bool luavalue_cast(int index, LuaObjectPtr& out)
{
    // Any userdata is accepted, but only an object block gives an object; nil gives none.
    const int type = g_lua.typeOf(index);
    if (type == LUA_TUSERDATA) {
        out = g_lua.toObject(index);
        return true;
    }
    if (type == LUA_TLIGHTUSERDATA || type == LUA_TNIL) {
        // Success with an empty pointer: callers must test the pointer as well as the result
        // before using the object.
        out = nullptr;
        return true;
    }
    return false;
}
