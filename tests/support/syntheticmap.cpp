#include "support/syntheticmap.h"

#include "client/game-objects/item.h"
#include "client/map/map.h"
#include "client/things/thingtype.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "support/thingtypepeer.h"

#include <memory>
#include <random>
#include <type_traits>

namespace {

ThingTypePtr makeType(uint16_t id, ThingCategory category, uint64_t flags)
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer(*type).loaded(id, category).layout({1, 1}, 1, 1, 1, 1, 1).flags(flags);
    return type;
}

// The things of a synthetic map keep their type beside them: no thing-type registry needs loading.
template <class Kind> class Placeholder final : public Kind
{
public:
    // The client id, and a creature's own id too.
    Placeholder(ThingTypePtr type, uint16_t id) : m_type(std::move(type))
    {
        this->m_id = id;
        // An item's own setter checks the id against the loaded item types, which a synthetic map has none of.
        if constexpr (std::is_base_of_v<Creature, Kind>) this->setId(id);
    }
    ThingType* getThingType() const override { return m_type.get(); }

private:
    ThingTypePtr m_type;
};

struct Types
{
    ThingTypePtr ground = makeType(kSyntheticGroundId, ThingCategoryItem, flagBit(ThingFlagAttrGround));
    ThingTypePtr wall = makeType(kSyntheticWallId, ThingCategoryItem,
                                 flagBit(ThingFlagAttrNotWalkable) | flagBit(ThingFlagAttrBlockProjectile));
    ThingTypePtr common = makeType(kFirstStackedItemId, ThingCategoryItem, 0);
    ThingTypePtr outfit = makeType(1, ThingCategoryCreature, 0);
    ThingTypePtr effect = makeType(1, ThingCategoryEffect, 0);
};

const Types& types()
{
    static const Types shared;
    return shared;
}

} // namespace

SyntheticMap generateSyntheticMap(const SyntheticMapShape& shape)
{
    // A creature tells the scripts when it appears, which needs its class in the Lua state the test opened.
    g_lua.registerClass<Placeholder<Creature>, Creature>();
    // The engine's output is fixed by the standard; the distributions are not, so none is used.
    std::mt19937 random(shape.seed);
    const auto chance = [&random](int perHundred) { return static_cast<int>(random() % 100) < perHundred; };
    SyntheticMap made;
    uint16_t creatureId = 1;

    for (int floor = 0; floor < shape.floors; ++floor) {
        for (int dy = 0; dy < shape.height; ++dy) {
            for (int dx = 0; dx < shape.width; ++dx) {
                const Position position = shape.origin.translated(dx, dy, floor);
                const auto place = [&position](const ThingPtr& thing) { g_map.addThing(thing, position, -1); };
                place(std::make_shared<Placeholder<Item>>(types().ground, kSyntheticGroundId));
                ++made.items;
                if (chance(shape.wallsPerHundred)) {
                    place(std::make_shared<Placeholder<Item>>(types().wall, kSyntheticWallId));
                    ++made.items;
                } else {
                    const int stacked = static_cast<int>(random() % (shape.maxStackedItems + 1));
                    for (int height = 0; height < stacked; ++height)
                        place(std::make_shared<Placeholder<Item>>(types().common, kFirstStackedItemId + height));
                    made.items += stacked;
                }
                if (chance(shape.creaturesPerHundred)) {
                    auto creature = std::make_shared<Placeholder<Creature>>(types().outfit, creatureId++);
                    g_map.addCreature(creature);
                    place(creature);
                    made.creatures.push_back(creature);
                }
                if (chance(shape.effectsPerHundred)) {
                    auto effect = std::make_shared<Placeholder<Effect>>(types().effect, 1);
                    place(effect);
                    made.effects.push_back(effect);
                }
                ++made.tiles;
            }
        }
    }
    return made;
}
