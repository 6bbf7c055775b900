/*
 * Reports a changed vocation to scripts and sorts vocation numbers into mage and monk.
 */
#include "client/game-objects/player.h"

#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luavaluecasts.h"

#include <utility>

void Player::setVocation(uint8_t vocation)
{
    if (vocation == m_playerVocation) return;
    // The field changes before the call, so a handler that asks for the vocation gets the new one.
    const uint8_t old = std::exchange(m_playerVocation, vocation);
    callLuaField("onVocationChange", vocation, old);
}

bool Player::isMage() const
{
    switch (m_playerVocation) {
    case 3:
    case 4:
    case 13:
    case 14: return true;
    default: return false;
    }
}

bool Player::isMonk() const
{
    return m_playerVocation == 5 || m_playerVocation == 15;
}
