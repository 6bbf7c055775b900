#include "framework/core/markup/mwmlnode.h"
#include "framework/core/markup/mwmlparser.h"
#include "framework/luaengine/luavaluecasts.h"
#include "framework/stdext/cast.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <vector>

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

namespace {
// The tables being converted, outermost first: a table met again on this path contains itself.
using TablePath = std::vector<const void*>;

void readTableInto(int index, const MWMLNodePtr& out, TablePath& path)
{
    // The same depth as the markup reader's, so that what a script hands over can be saved and read back.
    if (path.size() > static_cast<size_t>(MWMLParser::kMaxDepth))
        throw LuaException(
            fmt::format("a table nested deeper than {} levels cannot become a markup node", MWMLParser::kMaxDepth), 0,
            LuaException::KeepStack{});
    const void* const table = g_lua.toPointer(index);
    if (std::find(path.begin(), path.end(), table) != path.end())
        throw LuaException("a table that contains itself cannot become a markup node", 0, LuaException::KeepStack{});
    path.push_back(table);

    const int absolute = index < 0 ? index - 1 : index;
    g_lua.pushNil();
    while (g_lua.next(absolute)) {
        std::string key;
        if (g_lua.isString(-2)) {
            g_lua.pushValue(-2);
            key = g_lua.popString();
        }
        if (g_lua.isTable(-1)) {
            const MWMLNodePtr child = MWMLNode::create();
            child->setUnique(true);
            readTableInto(-1, child, path);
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
    path.pop_back();
}
} // namespace

bool luavalue_cast(int index, MWMLNodePtr& out)
{
    out = MWMLNode::create();
    out->setUnique(true);
    if (!g_lua.isTable(index)) return false;
    TablePath path;
    const int top = g_lua.getTop();
    try {
        readTableInto(index, out, path);
    } catch (const LuaException&) {
        // The caller finds its own values on top again, not the traversal's.
        g_lua.pop(g_lua.getTop() - top);
        throw;
    }
    return true;
}
