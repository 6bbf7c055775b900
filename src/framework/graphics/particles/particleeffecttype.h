#pragma once

#include "framework/luaengine/luaobject.h"

#include <memory>
#include <string>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// A named particle effect as a document defines it. Its systems, emitters and affectors are not kept as
// objects: every new effect reads them from the private copy of the "Effect" node.
class ParticleEffectType : public LuaObject
{
public:
    void load(const MWMLNodePtr& node);

    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    // Null until loaded.
    const MWMLNodePtr& getNode() const { return m_node; }

private:
    std::string m_name;
    std::string m_description;
    MWMLNodePtr m_node;
};
