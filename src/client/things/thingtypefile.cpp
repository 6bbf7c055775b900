/*
 * Reads thing types from the binary thing-type file. The manager's loadDat reads the header, then
 * walks categories and ids in order and lets each new type read its own record from the shared
 * stream. A record is a run of attribute bytes closed by an end marker, then one or more groups of
 * dimensions and sprite ids. It carries no length, so each field must be read at exactly the width
 * that the client version and features call for: one byte too many or too few shifts everything
 * after it. Attribute bytes go through translateDatAttribute first, because the payload to read
 * depends on their meaning.
 */
#include "client/things/thingtypefile.h"

#include "client/game-objects/animator.h"
#include "client/game/game.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/core/logger.h"
#include "framework/core/resources/filestream.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luainterface.h"
#include "framework/stdext/exception.h"

#include <algorithm>
#include <array>
#include <exception>

namespace {

constexpr size_t kMaxSpritesPerType = 4096;
constexpr int kMaxAttributeEntries = 255;

// The translation of the client versions 740 to 754, by raw byte; bytes from 29 on stay as they are.
constexpr std::array<uint8_t, 29> kVersion740Attributes = {0,  2,  3,   4,  5,  7,  6,  8,  9,  10, 11, 12, 13, 14, 15,
                                                           16, 21, 252, 30, 25, 24, 21, 28, 20, 26, 17, 18, 19, 27};

// Where one group's sprites lie in the type's flat sprite list, kept so that they can be spread
// once every group's size is known.
struct GroupLayout
{
    Size size;
    size_t firstSprite{0};
    size_t spriteCount{0};
};

// Groups of different sizes share the largest: each smaller group's cells are spread over the larger square,
// x outer and y inner, the cells it lacks left empty.
std::vector<uint32_t> spreadToSize(const std::vector<uint32_t>& sprites, const std::vector<GroupLayout>& groups,
                                   const Size& size)
{
    std::vector<uint32_t> spread;
    for (const GroupLayout& group : groups) {
        const auto first = sprites.begin() + static_cast<std::ptrdiff_t>(group.firstSprite);
        if (group.size == size) {
            spread.insert(spread.end(), first, first + static_cast<std::ptrdiff_t>(group.spriteCount));
            continue;
        }
        // A block is the cells of one layer, pattern and phase; each block grows to the shared
        // size on its own.
        const auto blockSize = static_cast<size_t>(group.size.area());
        for (size_t block = 0; block + blockSize <= group.spriteCount; block += blockSize) {
            size_t next = block;
            // For a shared size of 2 by 2, a block 1 wide and 2 high with sprites a, b becomes a,
            // b, 0, 0, and one 2 wide and 1 high becomes a, 0, b, 0.
            for (int x = 0; x < size.width(); ++x)
                for (int y = 0; y < size.height(); ++y)
                    spread.push_back(x < group.size.width() && y < group.size.height() ? *(first + next++) : 0);
        }
    }
    return spread;
}

} // namespace

std::optional<ThingAttr> translateDatAttribute(uint8_t raw, uint16_t version)
{
    // Versions are tested from the newest down, so each branch reaches up to the one before it:
    // 860 to 999 take the byte as it is.
    if (version >= 1000) {
        if (raw == 16) return static_cast<ThingAttr>(253);
        if (raw == 254) return ThingAttrUsable;
        if (raw == 35) return ThingAttrDefaultAction;
        // Above 16 the file's numbers run one ahead, so 17 becomes 16 and 36 becomes 35. The
        // special bytes must be tested first: 254 would otherwise come out as 253, the value that
        // 16 gets.
        return static_cast<ThingAttr>(raw < 16 ? raw : raw - 1);
    }
    if (version >= 860) return static_cast<ThingAttr>(raw);
    if (version >= 780) {
        if (raw == 8) return std::nullopt;
        // The bytes after the dropped 8 close the gap: 9 becomes 8, while 7 stays 7.
        return static_cast<ThingAttr>(raw < 8 ? raw : raw - 1);
    }
    if (version >= 755) return raw == 23 ? ThingAttrFloorChange : static_cast<ThingAttr>(raw);
    if (version >= 740 && raw < kVersion740Attributes.size()) return static_cast<ThingAttr>(kVersion740Attributes[raw]);
    return static_cast<ThingAttr>(raw);
}

// Expects a fresh type: flags are added to those present and sprites are appended, so a second
// read would pile onto the first. It throws on a record that breaks the limits, leaving the type
// half filled.
void ThingType::unserialize(uint16_t clientId, ThingCategory category, const FileStreamPtr& fin)
{
    m_null = false;
    m_id = clientId;
    m_category = category;
    const uint16_t version = g_game.getClientVersion();

    int entries = 0;
    // The end marker is compared with the raw byte, before any translation.
    for (uint8_t raw = fin->getU8(); raw != ThingAttrEnd; raw = fin->getU8()) {
        const std::optional<ThingAttr> attr = translateDatAttribute(raw, version);
        if (attr) {
            // The property bit is set for every translated attribute. Those without a case below
            // have no payload here and must read nothing.
            m_flags |= thingAttrToThingFlagAttr(*attr);
            switch (*attr) {
            case ThingAttrGround:
                m_groundSpeed = fin->getU16();
                break;
            case ThingAttrWritable:
            case ThingAttrWritableOnce:
                m_maxTextLength = fin->getU16();
                break;
            case ThingAttrLight:
                // The file holds 16 bits where one byte is kept, here and in several cases below.
                // Both bytes must be consumed to stay in step; a value of 0x0107 is stored as 7.
                m_light.intensity = static_cast<uint8_t>(fin->getU16());
                m_light.color = static_cast<uint8_t>(fin->getU16());
                break;
            case ThingAttrDisplacement:
                // These versions write no payload for the displacement, so a fixed one is set and
                // the stream is left alone.
                if (version < 755) {
                    m_displacement = Point(8, 8);
                } else if (g_game.getFeature(Mwk::GameSignedDisplacement)) {
                    m_displacement.x = fin->get16();
                    m_displacement.y = fin->get16();
                } else {
                    m_displacement.x = fin->getU16();
                    m_displacement.y = fin->getU16();
                }
                break;
            case ThingAttrElevation:
                m_elevation = static_cast<uint8_t>(fin->getU16());
                break;
            case ThingAttrMinimapColor:
                m_minimapColor = static_cast<uint8_t>(fin->getU16());
                break;
            case ThingAttrLensHelp:
                m_lensHelp = static_cast<uint8_t>(fin->getU16());
                break;
            case ThingAttrCloth:
                m_clothSlot = static_cast<uint8_t>(fin->getU16());
                break;
            case ThingAttrMarket:
                m_marketData.category = static_cast<uint8_t>(fin->getU16());
                m_marketData.tradeAs = fin->getU16();
                m_marketData.showAs = fin->getU16();
                m_marketData.name = fin->getString();
                m_marketData.restrictVocation = fin->getU16();
                m_marketData.requiredLevel = fin->getU16();
                break;
            case ThingAttrDefaultAction:
                m_defaultAction = static_cast<uint8_t>(fin->getU16());
                break;
            default:
                break;
            }
        }
        // Dropped bytes count too, and the 255th entry throws even if the end marker would follow.
        // The cap stops a stream that is out of step from being read on and on as attributes.
        if (++entries == kMaxAttributeEntries)
            throw stdext::exception("corrupt data (id: {}, category: {}, count: {}, lastAttr: {})", m_id,
                                    static_cast<int>(m_category), entries,
                                    static_cast<int>(attr.value_or(ThingAttrChargeable)));
    }

    const bool typedGroups = category == ThingCategoryCreature && g_game.getFeature(Mwk::GameCreatureFrameGroups);
    const bool animators = g_game.getFeature(Mwk::GameThingAnimators);
    const bool ids32 = g_game.getFeature(Mwk::GameSpriteIds32Bit);
    // Without typed groups the record has neither a group count nor a group type byte, and is read
    // as a single group of type 0.
    const int groupCount = typedGroups ? fin->getU8() : 1;
    int phasesTotal = 0;
    std::vector<GroupLayout> groups;
    for (int i = 0; i < groupCount; ++i) {
        const uint8_t groupType = typedGroups ? fin->getU8() : 0;
        const uint8_t width = fin->getU8();
        const uint8_t height = fin->getU8();
        m_size = Size(width, height);
        // The extra byte exists only for groups larger than one cell; the largest value over the
        // groups is kept.
        if (width > 1 || height > 1) m_realSize = std::max(m_realSize, fin->getU8());
        m_layers = fin->getU8();
        m_numPatternX = fin->getU8();
        m_numPatternY = fin->getU8();
        m_numPatternZ = version >= 755 ? fin->getU8() : 1;
        const uint8_t phases = fin->getU8();
        // The phases of all groups form one sequence: groups of 3 and 8 phases give the type 11.
        phasesTotal += phases;
        if (phases > 1 && animators) {
            auto animator = std::make_unique<Animator>();
            // Read before the group type is looked at, because the bytes are there for any type;
            // an animator of a type other than 0 or 1 is then let go.
            animator->unserialize(phases, fin);
            if (groupType == 1)
                m_animator = std::move(animator);
            else if (groupType == 0)
                m_idleAnimator = std::move(animator);
        }
        // Starting from size_t keeps the product of seven byte values out of int range trouble. A
        // 2 by 2 group with 1 layer, 4 by 1 by 1 patterns and 3 phases has 48 sprites.
        const size_t count = size_t{width} * height * m_layers * m_numPatternX * m_numPatternY * m_numPatternZ * phases;
        // Checked before any id is read, so a corrupt count cannot swell the list; exactly 4096
        // over all groups still passes.
        if (m_sprites.size() + count > kMaxSpritesPerType)
            throw stdext::exception("a thing type has more than {} sprites", kMaxSpritesPerType);
        // Noted before the ids are appended, while the list's length is still the group's start.
        groups.push_back({m_size, m_sprites.size(), count});
        for (size_t s = 0; s < count; ++s)
            m_sprites.push_back(ids32 ? fin->getU32() : fin->getU16());
    }
    m_animationPhases = static_cast<uint8_t>(phasesTotal);

    const Size firstSize = groups.front().size;
    const bool mixed =
        std::any_of(groups.begin(), groups.end(), [&](const GroupLayout& g) { return g.size != firstSize; });
    if (groups.size() > 1 && mixed) {
        int widest = 0;
        int tallest = 0;
        for (const GroupLayout& group : groups) {
            widest = std::max(widest, group.size.width());
            tallest = std::max(tallest, group.size.height());
        }
        // Width and height are taken separately, so groups of 1 by 2 and 2 by 1 share 2 by 2.
        // Until here the size was that of the last group read.
        m_size = Size(widest, tallest);
        const size_t cells = size_t{m_layers} * m_numPatternZ * m_numPatternY * m_numPatternX * m_animationPhases *
                             static_cast<size_t>(m_size.area());
        // Groups of 1 by 1 and 2 by 2 with one phase each and single layers and patterns bring 5
        // sprites where the shared size needs 8, so they are spread.
        if (cells != m_sprites.size()) m_sprites = spreadToSize(m_sprites, groups, m_size);
    }
    m_textures.resize(m_animationPhases);
}

bool ThingTypeManager::loadDat(std::string file)
{
    m_datLoaded = false;
    m_datSignature = 0;
    m_contentRevision = 0;
    try {
        file = g_resources.guessFilePath(file, "dat");
        const FileStreamPtr fin = g_resources.openFile(file);
        fin->cache();
        m_datSignature = fin->getU32();
        // The low 16 bits of the signature: 0x12345678 gives 0x5678.
        m_contentRevision = static_cast<uint16_t>(m_datSignature);
        // The file gives each category's highest id, hence one more entry: 500 makes the indices 0
        // to 500. All the counts come before the first record.
        for (ThingTypeList& types : m_thingTypes)
            types.resize(size_t{fin->getU16()} + 1, m_nullThingType);
        // The item types are about to change, so getProficiencyThings has to collect its list
        // again.
        m_proficiencyThingsDirty = true;
        // Records carry no id; their place in the file gives it, with items starting at 100 and
        // the other categories at 1.
        for (int category = 0; category < ThingLastCategory; ++category) {
            ThingTypeList& types = m_thingTypes[category];
            // A 16-bit id would wrap at the highest count and never leave the list.
            for (uint32_t id = category == ThingCategoryItem ? 100 : 1; id < types.size(); ++id) {
                auto type = std::make_shared<ThingType>();
                type->unserialize(static_cast<uint16_t>(id), static_cast<ThingCategory>(category), fin);
                // Stored only after a complete read, so a record that throws leaves its entry as
                // it was.
                types[id] = std::move(type);
            }
        }
        m_datLoaded = true;
        g_lua.callGlobalField("g_things", "onLoadDat", file);
        return true;
    } catch (const std::exception& e) {
        g_logger.error("Failed to read dat '{}': {}'", file, e.what());
        return false;
    }
}
