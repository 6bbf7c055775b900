/*
 * Fills a thing type from one appearance message. The properties are applied first; then each
 * frame group appends its sprite ids to one flat list and leaves a record of its start and layout.
 * Groups whose layouts differ are expanded to the largest one, so that a single set of pattern and
 * layer counts can index the whole list. The texture slots come last, one for each phase of all
 * groups together.
 */
#include "client/game-objects/animator.h"
#include "client/game-objects/animatorappearance.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/protobuf/appearances.pb.h"
#include "client/things/spriteappearances.h"
#include "client/things/thingtype.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pb = marlwick::protobuf::appearances;

namespace {

constexpr uint64_t kMaxSprites = 4096;

// Where a frame group's sprites start in the type's list, and the layout they follow.
struct AppearanceGroup
{
    size_t start;
    int x, y, z, layers, phases;
};

// The file's list that holds a category, for messages about its appearances.
std::string_view listName(ThingCategory category)
{
    switch (category) {
    case ThingCategoryItem:
        return "object";
    case ThingCategoryCreature:
        return "outfit";
    case ThingCategoryEffect:
        return "effect";
    case ThingCategoryMissile:
        return "missile";
    default:
        return "unknown";
    }
}

// Every group laid out as the largest one: a smaller group repeats its last pattern or layer.
std::vector<uint32_t> normalisedSprites(const std::vector<uint32_t>& sprites,
                                        const std::vector<AppearanceGroup>& groups, const AppearanceGroup& largest)
{
    // The loops run in the order getSpriteIndex counts: layer fastest, then x, y, z and phase.
    // Changing the nesting would make every index point at another sprite.
    std::vector<uint32_t> result;
    for (const AppearanceGroup& g : groups)
        for (int phase = 0; phase < g.phases; ++phase)
            for (int z = 0; z < largest.z; ++z)
                for (int y = 0; y < largest.y; ++y)
                    for (int x = 0; x < largest.x; ++x)
                        for (int l = 0; l < largest.layers; ++l) {
                            // The index is built from the slowest term down, clamped to the
                            // group's own layout. For a group of 2 columns and one row, depth and
                            // layer, phase 1 and x = 3 give frame 1, row 1, column 1 + 2 = 3, so
                            // the sprite at start + 3, the last one of that phase.
                            const int frame = std::min(z, g.z - 1) + phase * g.z;
                            const int row = std::min(y, g.y - 1) + g.y * frame;
                            const int column = std::min(x, g.x - 1) + g.x * row;
                            result.push_back(sprites[g.start + std::min(l, g.layers - 1) + g.layers * column]);
                        }
    return result;
}

} // namespace

// A throw leaves the type partly filled: the properties and the sprites of earlier groups stay,
// and the texture slots are not sized.
void ThingType::unserializeAppearance(uint16_t clientId, ThingCategory category, const pb::Appearance& appearance)
{
    m_null = false;
    m_id = clientId;
    m_category = category;
    m_name = appearance.name();
    m_description = appearance.description();
    // Must follow the storing of the name, because the market data may copy m_name.
    applyAppearanceFlags(appearance.flags());
    // Over an older thing-type file the appearances add properties only; that file gave the sprites.
    if (g_game.getFeature(Mwk::GameOlderAssetFilesWithAppearanceFlags)) return;

    std::vector<AppearanceGroup> groups;
    m_animationPhases = 0;
    for (const pb::FrameGroup& frameGroup : appearance.frame_group()) {
        const pb::SpriteInfo& info = frameGroup.sprite_info();
        // Each group overwrites these counts, so after the loop they describe the last group; that
        // is enough when all layouts agree, and the expansion below replaces them when they do
        // not.
        m_numPatternX = static_cast<uint8_t>(info.pattern_width());
        m_numPatternY = static_cast<uint8_t>(info.pattern_height());
        m_numPatternZ = static_cast<uint8_t>(info.pattern_depth());
        m_layers = static_cast<uint8_t>(info.layers());
        m_opaque = info.is_opaque() ? 1 : 0;
        // A group without animation still has one frame, so it counts as one phase.
        const int phases = std::max(info.animation().sprite_phase_size(), 1);
        m_animationPhases = static_cast<uint8_t>(m_animationPhases + phases);

        if (info.sprite_id_size() > 0) {
            bool loading = false;
            const auto sheet =
                g_spriteAppearances.getSheetBySpriteId(static_cast<int>(info.sprite_id(0)), loading, false);
            // Without a sheet the size stays as it was. With one, a 64 by 64 sprite and a cell of
            // 32 give a size of 2 by 2.
            if (sheet) {
                const Size sprite = SpriteAppearances::getSpriteSize(sheet->spriteType);
                const auto cell = static_cast<float>(g_gameConfig.getSpriteSize());
                m_size = Size(static_cast<int>(static_cast<float>(sprite.width()) / cell),
                              static_cast<int>(static_cast<float>(sprite.height()) / cell));
            }
        }

        // A single phase needs no animator. Every group that is not the moving one goes to the
        // idle animator, and a later group of the same kind replaces the earlier animator.
        if (info.animation().sprite_phase_size() > 1) {
            auto animator = std::make_unique<Animator>();
            animator->unserializeAppearance(AppearanceAnimation::fromMessage(info.animation()));
            if (frameGroup.fixed_frame_group() == pb::FIXED_FRAME_GROUP_OUTFIT_MOVING)
                m_animator = std::move(animator);
            else
                m_idleAnimator = std::move(animator);
        }

        // The sprite index and the normalisation read the list by this layout: a list that does not match it
        // would send them outside.
        if (m_numPatternX == 0 || m_numPatternY == 0 || m_numPatternZ == 0 || m_layers == 0)
            throw stdext::exception("{} {} has a frame group without layers or patterns", listName(category), clientId);
        // Multiplied in 64 bits, since four 8-bit counts and the phases can pass 32 bits. One
        // layer, 4 by 1 by 1 patterns and 8 phases need 32 ids.
        const uint64_t count = uint64_t{m_layers} * m_numPatternZ * m_numPatternY * m_numPatternX * phases;
        if (count != static_cast<uint64_t>(info.sprite_id_size()))
            throw stdext::exception("{} {} has a frame group of {} sprites where its layout needs {}",
                                    listName(category), clientId, info.sprite_id_size(), count);
        if (m_sprites.size() + count > kMaxSprites)
            throw stdext::exception(std::string("a thing type has more than 4096 sprites"));

        // The start is the list's length before this group's ids are appended, so the record has
        // to be made first.
        groups.push_back({m_sprites.size(), m_numPatternX, m_numPatternY, m_numPatternZ, m_layers, phases});
        m_sprites.insert(m_sprites.end(), info.sprite_id().begin(), info.sprite_id().end());
    }

    if (groups.size() > 1) {
        AppearanceGroup largest{0, 0, 0, 0, 0, 0};
        for (const AppearanceGroup& g : groups) {
            largest.x = std::max(largest.x, g.x);
            largest.y = std::max(largest.y, g.y);
            largest.z = std::max(largest.z, g.z);
            largest.layers = std::max(largest.layers, g.layers);
        }
        const bool uneven = std::any_of(groups.begin(), groups.end(), [&](const AppearanceGroup& g) {
            return g.x != largest.x || g.y != largest.y || g.z != largest.z || g.layers != largest.layers;
        });
        // The copies of smaller groups count too: they are what the textures are built from.
        uint64_t phases = 0;
        for (const AppearanceGroup& g : groups)
            phases += static_cast<uint64_t>(g.phases);
        // Checked before the expanded list is allocated. A group of 64 single-sprite phases beside
        // a one-phase group of 128 sprites holds only 192 ids, but expands to 65 * 128 = 8320 and
        // is refused.
        if (uneven && phases * largest.x * largest.y * largest.z * largest.layers > kMaxSprites)
            throw stdext::exception(std::string("a thing type has more than 4096 sprites"));
        if (uneven) {
            m_sprites = normalisedSprites(m_sprites, groups, largest);
            m_numPatternX = static_cast<uint8_t>(largest.x);
            m_numPatternY = static_cast<uint8_t>(largest.y);
            m_numPatternZ = static_cast<uint8_t>(largest.z);
            m_layers = static_cast<uint8_t>(largest.layers);
        }
    }
    m_textures.resize(m_animationPhases);
}
