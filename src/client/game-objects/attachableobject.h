#pragma once

#include "framework/graphics/particles/declarations.h"
#include "framework/luaengine/luaobject.h"
#include "framework/ui/declarations.h"

#include <cstdint>
#include <memory>
#include <vector>

class AttachedEffect;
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

    ~AttachableObject() override = default;

    // The object as scripts see it, for the attachments' events.
    virtual LuaObjectPtr attachedObjectToLuaObject() = 0;
    virtual bool isTile() { return false; }
    virtual bool isThing() { return false; }
    // At once when an effect is attached; then from a dispatcher event; and when it is detached.
    virtual void onStartAttachEffect(const AttachedEffectPtr& /*effect*/) {}
    virtual void onDispatcherAttachEffect(const AttachedEffectPtr& /*effect*/) {}
    virtual void onStartDetachEffect(const AttachedEffectPtr& /*effect*/) {}

protected:
    std::shared_ptr<Data> m_data;
    // How many of the attached effects hide their owner.
    uint8_t m_ownerHidden{0};
};

using AttachableObjectPtr = std::shared_ptr<AttachableObject>;
