/*
 * Keeps each colour index in step with its palette colour and compares two looks. The four part
 * setters share one helper, and resetClothes goes through them too, so that the colours change
 * with the indexes.
 */
#include "client/game-objects/outfit.h"

#include "client/game-objects/outfitcolor.h"

#include <tuple>

namespace {

void setOutfitPart(uint8_t& stored, Color& color, uint8_t index)
{
    if (index == stored) return;
    stored = index;
    color = getOutfitColor(index);
}

} // namespace

void Outfit::setHead(uint8_t index)
{
    setOutfitPart(m_head, m_headColor, index);
}

void Outfit::setBody(uint8_t index)
{
    setOutfitPart(m_body, m_bodyColor, index);
}

void Outfit::setLegs(uint8_t index)
{
    setOutfitPart(m_legs, m_legsColor, index);
}

void Outfit::setFeet(uint8_t index)
{
    setOutfitPart(m_feet, m_feetColor, index);
}

void Outfit::resetClothes()
{
    setHead(0);
    setBody(0);
    setLegs(0);
    setFeet(0);
    m_mount = 0;
    m_familiar = 0;
    m_wings = 0;
    m_aura = 0;
    m_effect = 0;
    m_shader = "Outfit - Default";
}

bool Outfit::operator==(const Outfit& other) const
{
    // The ties hold references, so no shader string is copied; they compare field by field and
    // stop at the first difference.
    const auto look = [](const Outfit& o) {
        return std::tie(o.m_category, o.m_id, o.m_auxId, o.m_head, o.m_body, o.m_legs, o.m_feet, o.m_addons, o.m_mount,
                        o.m_familiar, o.m_wings, o.m_aura, o.m_effect, o.m_shader);
    };
    return look(*this) == look(other);
}
