/*
 * Serialises descriptions of things into the binary layout that a given version and feature set
 * call for. Attributes are named by one numbering for all versions, and rawAttribute() finds the
 * byte for the version by searching translate() backwards. write() puts out the signature and four
 * counts, then every thing in category order: its attributes, then its groups with their sprite
 * ids.
 */
#include "support/datwriter.h"

#include <stdexcept>
#include <string>

DatAttribute DatAttribute::u16(uint8_t attribute, uint16_t value)
{
    // The false marks the number as not raw, so writeThing() translates it for the version.
    return {attribute, AssetBytes().u16(value).take(), false};
}

DatAttribute DatAttribute::u16Pair(uint8_t attribute, uint16_t first, uint16_t second)
{
    return {attribute, AssetBytes().u16(first).u16(second).take(), false};
}

DatAttribute DatAttribute::market(uint16_t category, uint16_t tradeAs, uint16_t showAs, const std::string& name,
                                  uint16_t restrictVocation, uint16_t requiredLevel)
{
    AssetBytes bytes;
    bytes.u16(category).u16(tradeAs).u16(showAs).text(name).u16(restrictVocation).u16(requiredLevel);
    return {33, bytes.take(), false};
}

// Maps a byte of the file to the common attribute number, or to nothing where the version has no
// such attribute. The tests run from the newest version down, so each branch relies on those above
// it.
std::optional<uint8_t> DatWriter::translate(uint8_t raw) const
{
    const uint16_t v = m_version;
    if (v >= 1000) {
        // The special bytes come before the shift: 35 would otherwise turn into 34, which belongs
        // to 254. After that 17 becomes 16 and 34 becomes 33.
        if (raw == 16) return 253;
        if (raw == 254) return 34;
        if (raw == 35) return 251;
        return raw < 16 ? raw : static_cast<uint8_t>(raw - 1);
    }
    if (v >= 860) return raw;
    if (v >= 780) {
        // Byte 8 has no meaning here and those above move down, so 9 stands for attribute 8.
        if (raw == 8) return std::nullopt;
        return raw < 8 ? raw : static_cast<uint8_t>(raw - 1);
    }
    if (v >= 755) return raw == 23 ? 252 : raw;
    if (v >= 740) {
        if (raw >= 1 && raw <= 4) return raw + 1;
        if (raw == 5) return 7;
        if (raw == 6) return 6;
        if (raw >= 7 && raw <= 15) return raw + 1;
        switch (raw) {
        case 16:
            return 21;
        case 17:
            return 252;
        case 18:
            return 30;
        case 19:
            return 25;
        case 20:
            return 24;
        case 22:
            return 28;
        case 23:
            return 20;
        case 24:
            return 26;
        case 25:
            return 17;
        case 26:
            return 18;
        case 27:
            return 19;
        case 28:
            return 27;
        default:
            return raw;
        }
    }
    return raw;
}

uint8_t DatWriter::rawAttribute(uint8_t attribute) const
{
    // The lowest match wins: at version 740 both 16 and 21 give attribute 21, and 16 is written.
    // Attribute 1 has no byte there and throws. 255 is left out because it ends the attribute
    // list.
    for (int raw = 0; raw < 255; ++raw)
        if (translate(static_cast<uint8_t>(raw)) == attribute) return static_cast<uint8_t>(raw);
    throw std::invalid_argument("attribute " + std::to_string(attribute) + " has no raw byte at version " +
                                std::to_string(m_version));
}

std::string DatWriter::write(const DatFile& file) const
{
    AssetBytes out;
    out.u32(file.signature);
    for (int category = 0; category < 4; ++category) {
        const uint16_t first = category == 0 ? 100 : 1;
        // The header holds the highest id, not the number of things: three things give 102 in
        // category 0 and 3 in the others; none give 99 and 0.
        const auto highest = static_cast<uint16_t>(file.things[category].size() + first - 1);
        out.u16(file.counts[category].value_or(highest));
    }
    // Things carry no id in the file; their position gives it. A count set by the test changes the
    // header only.
    for (int category = 0; category < 4; ++category)
        for (const DatThing& thing : file.things[category])
            writeThing(out, thing, category == 1);
    return out.take();
}

void DatWriter::writeThing(AssetBytes& out, const DatThing& thing, bool creature) const
{
    for (const DatAttribute& attribute : thing.attributes)
        out.u8(attribute.raw ? attribute.attribute : rawAttribute(attribute.attribute)).raw(attribute.payload);
    if (thing.terminated) out.u8(255);
    // Without this feature the groups follow each other with neither a count nor a type byte.
    const bool groupTypes = creature && m_features.frameGroups;
    if (groupTypes) out.u8(static_cast<uint8_t>(thing.groups.size()));
    for (const DatFrameGroup& group : thing.groups) {
        if (groupTypes) out.u8(group.type);
        writeGroup(out, group);
    }
}

void DatWriter::writeGroup(AssetBytes& out, const DatFrameGroup& group) const
{
    out.u8(group.width).u8(group.height);
    // A group of a single tile has no such byte.
    if (group.width > 1 || group.height > 1) out.u8(group.exactSize);
    out.u8(group.layers).u8(group.patternX).u8(group.patternY);
    if (m_version >= 755) out.u8(group.patternZ);
    out.u8(group.phases);
    if (group.phases > 1 && m_features.animators) {
        DatAnimation animation = group.animation.value_or(DatAnimation{});
        // Fits the list to the phases: with three phases and one duration given, two of {100, 200}
        // are added, and surplus ones are cut.
        animation.durations.resize(group.phases, {100, 200});
        out.u8(animation.mode)
            .u32(static_cast<uint32_t>(animation.loopCount))
            .u8(static_cast<uint8_t>(animation.startPhase));
        for (const auto& [minimum, maximum] : animation.durations)
            out.u32(minimum).u32(maximum);
    }
    // patternZ counts only where its byte was written above; the two version checks must agree, or
    // the number of ids would not match the header.
    const size_t count = size_t{group.width} * group.height * group.layers * group.patternX * group.patternY *
                         (m_version >= 755 ? group.patternZ : 1) * group.phases;
    for (size_t i = 0; i < count; ++i) {
        // Missing ids are filled in from the position: {7} with a count of 4 gives 7, 2, 3, 4. Ids
        // beyond the count are not written.
        const uint32_t id = i < group.sprites.size() ? group.sprites[i] : static_cast<uint32_t>(i + 1);
        if (m_features.spriteIds32)
            out.u32(id);
        else
            out.u16(static_cast<uint16_t>(id));
    }
}
