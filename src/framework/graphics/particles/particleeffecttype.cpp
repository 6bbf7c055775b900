#include "framework/graphics/particles/particleeffecttype.h"

#include "framework/core/markup/mwmlnode.h"

void ParticleEffectType::load(const MWMLNodePtr& node)
{
    // A copy of its own, so later changes to the document's tree never reach the effects made from it.
    m_node = node->clone();
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (tag == "name")
            m_name = child->value<std::string>();
        else if (tag == "description")
            m_description = child->value<std::string>();
    }
}
