#include "client/game-objects/outfit.h"

#include "client/game-objects/outfitcolor.h"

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
