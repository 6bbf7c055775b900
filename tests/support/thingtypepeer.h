#pragma once

#include "client/game-objects/animator.h"
#include "client/game-objects/animatorappearance.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The mask of a property bit by its number.
constexpr uint64_t flagBit(int position)
{
    return uint64_t{1} << position;
}

// The mask of those property bits.
inline uint64_t bits(std::initializer_list<ThingFlagAttr> attributes)
{
    uint64_t mask = 0;
    for (const ThingFlagAttr attribute : attributes)
        mask |= flagBit(attribute);
    return mask;
}

// Fills a thing type as the asset loaders do, so that the tests of what is read from the types need no asset
// file.
class ThingTypePeer
{
public:
    explicit ThingTypePeer(ThingType& type) : m_type(type) {}

    // A loaded type: its id and category set and no longer the null type.
    ThingTypePeer& loaded(uint16_t id, ThingCategory category)
    {
        m_type.m_id = id;
        m_type.m_category = category;
        m_type.m_null = false;
        return *this;
    }
    ThingTypePeer& layout(Size size, uint8_t layers, uint8_t patternX, uint8_t patternY, uint8_t patternZ,
                          uint8_t phases)
    {
        m_type.m_size = size;
        m_type.m_layers = layers;
        m_type.m_numPatternX = patternX;
        m_type.m_numPatternY = patternY;
        m_type.m_numPatternZ = patternZ;
        m_type.m_animationPhases = phases;
        m_type.m_textures.resize(phases);
        return *this;
    }
    // The upgrade class of an item, 0 for an item that has no tiers.
    ThingTypePeer& classification(uint16_t classification)
    {
        m_type.m_classification = classification;
        return *this;
    }
    ThingTypePeer& sprites(std::vector<uint32_t> sprites)
    {
        m_type.m_sprites = std::move(sprites);
        return *this;
    }
    // What the texture build and the drawing read beside the layout.
    struct Looks
    {
        float opacity = 1.0f;
        // Braced, so that a designated initializer naming some of them leaves the others quietly at their defaults.
        std::string customImage = {};
        Light light = {};
        Point displacement = {};
    };
    ThingTypePeer& looks(Looks looks)
    {
        m_type.m_opacity = looks.opacity;
        m_type.m_customImage = std::move(looks.customImage);
        m_type.m_light = looks.light;
        m_type.m_displacement = looks.displacement;
        return *this;
    }
    // A phase as a finished build leaves it, for the tests of what is drawn from it.
    ThingTypePeer& atlas(int phase, PhaseAtlas atlas)
    {
        m_type.m_textures[phase].store(std::make_shared<const PhaseAtlas>(std::move(atlas)));
        return *this;
    }
    // A type whose textures are still being built.
    ThingTypePeer& loading(bool loading)
    {
        m_type.m_loading.store(loading);
        return *this;
    }
    ThingTypePeer& elevation(uint8_t elevation)
    {
        m_type.m_elevation = elevation;
        return *this;
    }
    ThingTypePeer& groundSpeed(uint16_t speed)
    {
        m_type.m_groundSpeed = speed;
        return *this;
    }
    ThingTypePeer& minimapColor(uint8_t color)
    {
        m_type.m_minimapColor = color;
        return *this;
    }
    // The moving group's animator from the catalogue's form, for a timing of the test's own.
    ThingTypePeer& animator(const AppearanceAnimation& animation)
    {
        m_type.m_animator = std::make_unique<Animator>();
        m_type.m_animator->unserializeAppearance(animation);
        return *this;
    }
    // The idle group's animator from the catalogue's form.
    ThingTypePeer& idleAnimator(const AppearanceAnimation& animation)
    {
        m_type.m_idleAnimator = std::make_unique<Animator>();
        m_type.m_idleAnimator->unserializeAppearance(animation);
        return *this;
    }
    // The recorder the type tells of each draw; null stops it.
    ThingTypePeer& drawObserver(ThingTypeDrawObserver* observer)
    {
        m_type.m_drawObserver = observer;
        return *this;
    }
    ThingTypePeer& flags(uint64_t flags)
    {
        m_type.m_flags = flags;
        return *this;
    }
    uint64_t flags() const { return m_type.m_flags; }
    // Its sprites cover the whole square, as a texture without transparent pixels tells.
    ThingTypePeer& opaque()
    {
        m_type.m_opaque = 1;
        return *this;
    }
    // The inventory slot the type is worn in.
    ThingTypePeer& clothSlot(uint8_t slot)
    {
        m_type.m_clothSlot = slot;
        return *this;
    }
    ThingTypePeer& realSize(uint8_t realSize)
    {
        m_type.m_realSize = realSize;
        return *this;
    }
    // Animators of that many phases; 0 leaves the type without that animator.
    ThingTypePeer& animators(int movingPhases, int idlePhases)
    {
        m_type.m_animator = animatorOf(movingPhases);
        m_type.m_idleAnimator = animatorOf(idlePhases);
        return *this;
    }
    ThingTypePeer& market(MarketData market)
    {
        m_type.m_marketData = std::move(market);
        return *this;
    }
    ThingTypePeer& npcSales(std::vector<NPCData> sales)
    {
        m_type.m_npcSaleData = std::move(sales);
        return *this;
    }
    ThingTypePeer& name(std::string name)
    {
        m_type.m_name = std::move(name);
        return *this;
    }
    ThingTypePeer& cyclopediaType(int32_t type)
    {
        m_type.m_cyclopediaType = type;
        return *this;
    }
    float opacity() const { return m_type.m_opacity; }
    const std::string& customImage() const { return m_type.m_customImage; }
    ThingTypePeer& proficiencyId(int32_t id)
    {
        m_type.m_proficiencyId = id;
        return *this;
    }

private:
    static std::unique_ptr<Animator> animatorOf(int phases)
    {
        if (phases == 0) return nullptr;
        AppearanceAnimation animation;
        animation.synchronized = true;
        animation.phases.assign(static_cast<size_t>(phases), {100, 100});
        auto animator = std::make_unique<Animator>();
        animator->unserializeAppearance(animation);
        return animator;
    }

    ThingType& m_type;
};

// A loaded type of that id and category, for the registry's lists.
inline ThingTypePtr loadedThingType(uint16_t id, ThingCategory category)
{
    auto type = std::make_shared<ThingType>();
    ThingTypePeer(*type).loaded(id, category);
    return type;
}

// Fills `g_things` as the asset loaders do.
class ThingTypeManagerPeer
{
public:
    // The category's list as a loader leaves it: id 0 on the null type, then a loaded type for every id below
    // `count`, which `shape` (peer, id) may fill further.
    template <typename Shape = void (*)(ThingTypePeer&, uint16_t)>
    static void fill(
        ThingCategory category, uint16_t count, Shape shape = [](ThingTypePeer&, uint16_t) {})
    {
        ThingTypeList& types = g_things.m_thingTypes[category];
        types.assign(1, g_things.m_nullThingType);
        for (uint16_t id = 1; id < count; ++id) {
            types.push_back(loadedThingType(id, category));
            ThingTypePeer peer(*types.back());
            shape(peer, id);
        }
        g_things.m_proficiencyThingsDirty = true;
    }
    // Stores a type under its id, the ids between on the null type.
    static void put(ThingCategory category, uint16_t id, ThingTypePtr type)
    {
        ThingTypeList& types = g_things.m_thingTypes[category];
        if (types.size() <= id) types.resize(id + 1u, g_things.m_nullThingType);
        types[id] = std::move(type);
        g_things.m_proficiencyThingsDirty = true;
    }
    // As before any thing-type file was read: no signature, no content revision. g_things keeps them, and the
    // loaded flag, through its terminate; a fixture that loaded a file calls this after it.
    static void forgetDatFile()
    {
        g_things.m_datLoaded = false;
        g_things.m_datSignature = 0;
        g_things.m_contentRevision = 0;
    }
    static void races(std::vector<RaceType> races) { g_things.m_races = std::move(races); }
    static void houses(std::vector<HouseType> houses) { g_things.m_houses = std::move(houses); }
};
