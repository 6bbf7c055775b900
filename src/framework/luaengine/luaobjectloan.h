#pragma once

#include "framework/luaengine/luainterface.h"
#include "framework/luaengine/luaobject.h"

// The object of an object userdata that a running native call works on, taken without a reference of its own
// (no atomic count on the hot path of a member call). The userdata owns the object; should it let go before the
// call ends (collected once a script dropped it from the stack, or its "__gc" called by hand), its reference
// passes to the loan and is released when the loan ends, so the object outlives the call as if the call held
// it. Loans live on the native stack of the Lua thread and end in the reverse order of their start.
class LuaObjectLoan
{
public:
    // `block` is an object block (LuaInterface::toObjectBlock) or null; an empty block lends nothing.
    LuaObjectLoan(LuaInterface& lua, LuaObjectPtr* block)
        : m_lua(lua), m_block(block), m_object(block ? block->get() : nullptr)
    {
        if (!m_object) return;
        m_outer = lua.m_innermostLoan;
        lua.m_innermostLoan = this;
    }
    // Unlinked first: releasing a kept reference may destroy the object, whose destructor may use Lua.
    ~LuaObjectLoan()
    {
        if (m_object) m_lua.m_innermostLoan = m_outer;
    }
    LuaObjectLoan(const LuaObjectLoan&) = delete;
    LuaObjectLoan& operator=(const LuaObjectLoan&) = delete;

    LuaObject* get() const { return m_object; }

private:
    friend class LuaInterface;

    LuaInterface& m_lua;
    // Null once the block has let go: the block's memory may then be reused by another userdata.
    const LuaObjectPtr* m_block;
    LuaObject* m_object;
    LuaObjectPtr m_kept;
    LuaObjectLoan* m_outer{nullptr};
};
