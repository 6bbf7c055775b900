/*
 * Lets the garbage collection count, inspect and free the registry's thing types by category
 * number and list index. Each call looks the type up afresh in g_things, so no pointer is kept
 * between calls.
 */
#include "client/things/thingtypecollectables.h"

#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"

namespace {

// The index is not checked and must be below count of the same category; an invalid category
// throws from getThingTypes.
ThingType& collectableType(int category, size_t index)
{
    return *g_things.getThingTypes(static_cast<ThingCategory>(category))[index];
}

} // namespace

size_t ThingTypeCollectables::count(int category) const
{
    return g_things.getThingTypes(static_cast<ThingCategory>(category)).size();
}

bool ThingTypeCollectables::hasTextures(int category, size_t index) const
{
    const std::vector<PhaseTexture>& textures = collectableType(category, index).getTextures();
    // Only the first phase decides. The empty test comes first, since a type without phases has no
    // front to read.
    return !textures.empty() && textures.front().texture() != nullptr;
}

int64_t ThingTypeCollectables::idleMillis(int category, size_t index) const
{
    return collectableType(category, index).getIdleMillis();
}

void ThingTypeCollectables::releaseTextures(int category, size_t index)
{
    collectableType(category, index).releaseTextures();
}

void ThingTypeCollectables::forEachTexture(int category, size_t index,
                                           const std::function<void(const Texture&)>& visit) const
{
    for (const PhaseTexture& phase : collectableType(category, index).getTextures())
        if (const TexturePtr texture = phase.texture()) visit(*texture);
}
