#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/stdext/cast.h"

#include <cstdlib>

namespace {
// Digits with at most a leading minus: the values that read as integers.
bool isIntegerText(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-' ? i != 0 : (c < '0' || c > '9')) return false;
    }
    return true;
}

// An integer text keeps its value: within 32 bits a Lua integer, beyond them a Lua number (exact up to 2^53).
void pushIntegerText(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty()) {
        g_lua.pushInteger(0);
        return;
    }
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    if (value >= -2147483648.0 && value <= 2147483647.0)
        g_lua.pushInteger(static_cast<int32_t>(value));
    else
        g_lua.pushNumber(value);
}

void pushNodeValue(const MWMLNodePtr& node)
{
    const std::string value = node->rawValue();
    if (!value.empty()) {
        double number = 0;
        if (value == "true")
            g_lua.pushBoolean(true);
        else if (value == "false")
            g_lua.pushBoolean(false);
        else if (isIntegerText(value))
            pushIntegerText(value);
        else if (stdext::cast(value, number))
            g_lua.pushNumber(number);
        else
            g_lua.pushString(value);
        return;
    }
    if (!node->hasChildren()) {
        g_lua.pushNil();
        return;
    }
    g_lua.newTable();
    int counter = 1;
    bool stored = false;
    for (const MWMLNodePtr& child : node->children()) {
        pushNodeValue(child);
        if (g_lua.isNil(-1)) {
            g_lua.pop();
            continue;
        }
        if (child->isUnique())
            g_lua.setField(child->tag(), -2);
        else
            g_lua.rawSeti(++counter, -2);
        stored = true;
    }
    if (!stored) {
        g_lua.pop();
        g_lua.pushNil();
    }
}
} // namespace

int luavalue_push(const MWMLNodePtr& node)
{
    if (!node) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.newTable();
    // The first untagged or not unique child lands at index 2: scripts rely on it.
    int counter = 1;
    for (const MWMLNodePtr& child : node->children()) {
        pushNodeValue(child);
        if (child->isUnique() && !child->tag().empty())
            g_lua.setField(child->tag(), -2);
        else
            g_lua.rawSeti(++counter, -2);
    }
    return 1;
}

bool luavalue_cast(int index, MWMLNodePtr& out)
{
    out = MWMLNode::create();
    out->setUnique(true);
    if (!g_lua.isTable(index)) return false;

    const int table = index < 0 ? index - 1 : index;
    g_lua.pushNil();
    while (g_lua.next(table)) {
        std::string key;
        if (g_lua.isString(-2)) {
            g_lua.pushValue(-2);
            key = g_lua.popString();
        }
        if (g_lua.isTable(-1)) {
            MWMLNodePtr child;
            luavalue_cast(-1, child);
            if (!key.empty())
                child->setTag(key);
            else
                child->setUnique(false);
            out->addChild(child);
        } else {
            const std::string value =
                g_lua.isBoolean(-1) ? (g_lua.toBoolean(-1) ? "true" : "false") : g_lua.toString(-1);
            if (!key.empty())
                out->writeAt(key, value);
            else
                out->writeIn(value);
        }
        g_lua.pop();
    }
    return true;
}
