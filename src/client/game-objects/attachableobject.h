#pragma once

#include "framework/geometry/point.h"
#include "framework/graphics/particles/declarations.h"
#include "framework/luaengine/luaobject.h"
#include "framework/ui/declarations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AttachedEffect;
class LightView;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;

// Base of every world object that can carry attachments (attached effects, particle effects and widgets): the
// tiles and the things on them. The attachments are made on first use, so the many objects that never carry
// one pay a single pointer.
class AttachableObject : public LuaObject
{
public:
    // What an object carries, in the order they are drawn.
    struct Data
    {
        std::vector<AttachedEffectPtr> attachedEffects;
        std::vector<ParticleEffectPtr> attachedParticles;
        std::vector<UIWidgetPtr> attachedWidgets;
    };

    // Lets every attachment go without telling the scripts.
    ~AttachableObject() override;

    // The object as scripts see it, for the attachments' events.
    virtual LuaObjectPtr attachedObjectToLuaObject() = 0;
    virtual bool isTile() { return false; }
    virtual bool isThing() { return false; }
    // At once when an effect is attached; then from a dispatcher event; and when it is detached.
    virtual void onStartAttachEffect(const AttachedEffectPtr& /*effect*/) {}
    virtual void onDispatcherAttachEffect(const AttachedEffectPtr& /*effect*/) {}
    virtual void onStartDetachEffect(const AttachedEffectPtr& /*effect*/) {}

    // Scripts hear "onAttach" on a later dispatcher pass; an effect with a duration detaches itself after it.
    void attachEffect(const AttachedEffectPtr& effect);
    // "onDetach" runs at once; false when the effect is not attached here.
    bool detachEffect(const AttachedEffectPtr& effect);
    bool detachEffectById(uint16_t id);
    AttachedEffectPtr getAttachedEffectById(uint16_t id) const;
    const std::vector<AttachedEffectPtr>& getAttachedEffects() const;
    void clearAttachedEffects(bool ignoreLuaEvent = false);
    // The permanent (or the temporary) effects stay, in their order.
    void clearTemporaryAttachedEffects();
    void clearPermanentAttachedEffects();
    bool hasAttachedEffects() const { return m_data && !m_data->attachedEffects.empty(); }
    // Whether the owner's own sprite is hidden by one of its effects.
    bool isOwnerHidden() const { return m_ownerHidden > 0; }

    // An unknown effect name attaches nothing.
    void attachParticleEffect(const std::string& name);
    bool detachParticleEffectByName(const std::string& name);
    void clearAttachedParticlesEffect();
    bool hasAttachedParticleEffects() const { return m_data && !m_data->attachedParticles.empty(); }

    // Hangs the widget over this object on the map; one that another object carries is refused with an error.
    // A widget destroyed by a script leaves the list by itself.
    void attachWidget(const UIWidgetPtr& widget);
    // Scripts hear "onDetached" before the widget is destroyed.
    bool detachWidget(const UIWidgetPtr& widget);
    // Here the widget is destroyed before its "onDetached" runs.
    bool detachWidgetById(const std::string& id);
    UIWidgetPtr getAttachedWidgetById(const std::string& id) const;
    const std::vector<UIWidgetPtr>& getAttachedWidgets() const;
    void clearAttachedWidgets(bool callEvent = true);
    bool hasAttachedWidgets() const { return m_data && !m_data->attachedWidgets.empty(); }
    bool hasAttachedWidget(const UIWidgetPtr& widget) const;

    // One pass of the effects around the owner's sprite: those not on top before it, those on top after. An
    // effect that follows its owner is drawn at `destFollowingOwner`; one whose loops ran out is detached on
    // the next dispatcher pass.
    void drawAttachedEffect(const Point& dest, const Point& destFollowingOwner, LightView* lightView, bool isOnTop);
    void drawAttachedLightEffect(const Point& dest, LightView* lightView);
    void drawAttachedParticlesEffect(const Point& dest);

protected:
    std::shared_ptr<Data> m_data;
    // How many of the attached effects hide their owner.
    uint8_t m_ownerHidden{0};

private:
    Data& data();
    void onDetachEffect(const AttachedEffectPtr& effect, bool callEvent);
    // Drops the widget from the map's table (destroying it) and tells the script, in the order given.
    void releaseWidget(const UIWidgetPtr& widget, bool eventFirst, bool callEvent);
    // Detaches, in order, every effect whose permanence is `permanent`.
    void clearAttachedEffectsWhere(bool permanent);
};

using AttachableObjectPtr = std::shared_ptr<AttachableObject>;
