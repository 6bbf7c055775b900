#pragma once

#include "client/game-objects/missile.h"
#include "client/widgets/thingwidget.h"

#include <memory>

// Shows one missile in the interface, flying the way it is set to.
class UIMissile : public ThingWidget<Missile>
{
public:
    // 0 drops the missile; any other id faces it South. An id past the missile types becomes 0.
    void setMissileId(int id) { setThingId(id); }
    void clearMissile() { setThingId(0); }
    void setMissile(const MissilePtr& missile) { m_thing = missile; }
    int getMissileId() const { return m_thing ? static_cast<int>(m_thing->getId()) : 0; }
    const MissilePtr& getMissile() const { return m_thing; }
    void setMissileVisible(bool visible) { m_thingVisible = visible; }
    bool isMissileVisible() const { return m_thingVisible; }
    void setDirection(Mwk::Direction direction)
    {
        if (m_thing) m_thing->setDirection(direction);
    }
    // Invalid without a missile.
    Mwk::Direction getDirection() const { return m_thing ? m_thing->getDirection() : Mwk::InvalidDirection; }

    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
};

using UIMissilePtr = std::shared_ptr<UIMissile>;
