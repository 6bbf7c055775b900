// Markup documents that adjust loaded thing types: per category and client id an opacity, an image for the
// first phase and the full-ground property.
#include "client/things/datdump.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"

#include <fmt/format.h>
#include <limits>
#include <string>

namespace {

// The category that a root child's tag names, in the thing-type file dump's words.
ThingCategory categoryOf(const MWMLNode& node)
{
    for (int category = ThingCategoryItem; category < ThingLastCategory; ++category)
        if (categoryName(static_cast<ThingCategory>(category)) == node.tag())
            return static_cast<ThingCategory>(category);
    throw MWMLException(node, "not a valid thing category");
}

uint16_t clientIdOf(const MWMLNode& node)
{
    int id = -1;
    if (!stdext::cast(node.tag(), id) || id < 0 || id > std::numeric_limits<uint16_t>::max())
        throw MWMLException(node, fmt::format("'{}' is not a client id from 0 to 65535", node.tag()));
    return static_cast<uint16_t>(id);
}

} // namespace

void ThingType::unserializeMwml(const MWMLNode& node)
{
    for (const MWMLNodePtr& property : node.children()) {
        const std::string tag = property->tag();
        if (tag == "opacity") {
            m_opacity = property->value<float>();
        } else if (tag == "image") {
            m_customImage = property->value<std::string>();
        } else if (tag == "full-ground") {
            // True clears the property and false sets it: documents written for the asset files rely on it.
            if (property->value<bool>())
                m_flags &= ~thingFlagMask(ThingFlagAttrFullGround);
            else
                setFlag(ThingFlagAttrFullGround);
        }
    }
}

bool ThingTypeManager::loadMwml(const std::string& file)
{
    try {
        const MWMLDocumentPtr document = MWMLDocument::parse(g_resources.guessFilePath(file, "mwml"));
        for (const MWMLNodePtr& categoryNode : document->children()) {
            const ThingCategory category = categoryOf(*categoryNode);
            for (const MWMLNodePtr& thingNode : categoryNode->children()) {
                const ThingTypePtr& type = getThingType(clientIdOf(*thingNode), category);
                if (type->isNull()) throw MWMLException(*thingNode, "thing not found");
                type->unserializeMwml(*thingNode);
            }
        }
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to read dat mwml '{}': {}", file, e.what());
        return false;
    }
}
