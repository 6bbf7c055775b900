#pragma once

#include "client/game-objects/effect.h"
#include "client/widgets/thingwidget.h"

#include <memory>

// Shows one magic effect in the interface: spell lists, previews of effect types chosen by scripts.
class UIEffect : public ThingWidget<Effect>
{
public:
    // 0 drops the effect. An id past the effect types leaves the effect's id as it was (0 for a new one).
    void setEffectId(int id) { setThingId(id); }
    void clearEffect() { setThingId(0); }
    void setEffect(const EffectPtr& effect) { m_thing = effect; }
    int getEffectId() const { return m_thing ? static_cast<int>(m_thing->getId()) : 0; }
    const EffectPtr& getEffect() const { return m_thing; }
    void setEffectVisible(bool visible) { m_thingVisible = visible; }
    bool isEffectVisible() const { return m_thingVisible; }

    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
};

using UIEffectPtr = std::shared_ptr<UIEffect>;
