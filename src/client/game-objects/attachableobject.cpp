/*
 * Keeps the effects, particle effects and widgets hung on a map object and takes them through
 * attaching, drawing and detaching. The lists live in a Data block made by the first attachment,
 * so readers test m_data first. An effect or widget leaves its list before its detach handlers
 * run, so a handler may change the same object. Widgets are also entered with g_map, which is
 * asked first whether the widget hangs elsewhere, and a destroy callback leads a destroyed widget
 * back into detachWidget. Delayed work goes through g_dispatcher with a shared pointer to the
 * object.
 */
#include "client/game-objects/attachableobject.h"

#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/client.h"
#include "client/map/map.h"
#include "client/widgets/uimap.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particleeffecttype.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uiwidget.h"

#include <algorithm>

namespace {
const std::string kDestroyCallback = "attached-widget-destroy";

// The first entry of that id, or null.
template <typename Ptr, typename Id> Ptr firstWithId(const std::vector<Ptr>& entries, const Id& id)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&id](const Ptr& entry) { return entry->getId() == id; });
    return it == entries.end() ? nullptr : *it;
}

// What an object that never carried anything answers.
template <typename Ptr> const std::vector<Ptr>& noEntries()
{
    // Static, because callers get the list by reference and may hold it after the call.
    static const std::vector<Ptr> none;
    return none;
}

// The whole list, leaving it empty, so that handlers run against an object that no longer lists them.
template <typename Ptr> std::vector<Ptr> takeAll(std::vector<Ptr>& entries)
{
    std::vector<Ptr> taken = std::move(entries);
    entries.clear();
    return taken;
}
} // namespace

AttachableObject::~AttachableObject()
{
    if (!m_data) return;
    // No handler may run from here on: the derived part of the object is already gone, and
    // attachedObjectToLuaObject, which the handler calls need, is pure virtual at this point.
    // Hence Lua is ignored here and callEvent is false for the widgets.
    clearAttachedEffects(true);
    clearAttachedParticlesEffect();
    clearAttachedWidgets(false);
}

AttachableObject::Data& AttachableObject::data()
{
    if (!m_data) m_data = std::make_shared<Data>();
    return *m_data;
}

void AttachableObject::attachEffect(const AttachedEffectPtr& effect)
{
    if (!effect) return;
    onStartAttachEffect(effect);
    if (effect->isHidingOwner()) ++m_ownerHidden;
    const auto self = static_self_cast<AttachableObject>();
    // The event keeps the object and the effect alive until it fires. If the effect has been
    // detached by then, detachEffect finds no entry and returns false. A duration of 0 sets no
    // limit.
    if (effect->getDuration() > 0)
        g_dispatcher.scheduleEvent([self, effect] { self->detachEffect(effect); }, effect->getDuration());
    data().attachedEffects.push_back(effect);
    g_dispatcher.addEvent([self, effect] {
        self->onDispatcherAttachEffect(effect);
        effect->callLuaField("onAttach", self->attachedObjectToLuaObject());
    });
}

void AttachableObject::onDetachEffect(const AttachedEffectPtr& effect, bool callEvent)
{
    // The hide flag can be set after attaching, when nothing was counted; without the test for 0
    // the byte would wrap to 255 and keep the owner hidden. The count drops before the hook, so
    // onStartDetachEffect sees the new isOwnerHidden.
    if (effect->isHidingOwner() && m_ownerHidden > 0) --m_ownerHidden;
    onStartDetachEffect(effect);
    if (callEvent) effect->callLuaField("onDetach", attachedObjectToLuaObject());
}

bool AttachableObject::detachEffect(const AttachedEffectPtr& effect)
{
    if (!m_data) return false;
    auto& effects = m_data->attachedEffects;
    const auto it = std::find(effects.begin(), effects.end(), effect);
    if (it == effects.end()) return false;
    // The list may change under the script's handler, so the entry goes first.
    const AttachedEffectPtr detached = *it;
    // `effect` may refer to this very entry, since getAttachedEffects hands out the live list, so
    // from the erase on `detached` is used instead.
    effects.erase(it);
    onDetachEffect(detached, true);
    return true;
}

bool AttachableObject::detachEffectById(uint16_t id)
{
    const AttachedEffectPtr effect = getAttachedEffectById(id);
    return effect && detachEffect(effect);
}

AttachedEffectPtr AttachableObject::getAttachedEffectById(uint16_t id) const
{
    return m_data ? firstWithId(m_data->attachedEffects, id) : nullptr;
}

const std::vector<AttachedEffectPtr>& AttachableObject::getAttachedEffects() const
{
    // Without data the caller gets the shared empty list, which will not show effects attached
    // later. Otherwise it is the live list, and attaching or detaching during a loop over it
    // invalidates the iterators.
    return m_data ? m_data->attachedEffects : noEntries<AttachedEffectPtr>();
}

void AttachableObject::clearAttachedEffects(bool ignoreLuaEvent)
{
    if (!m_data) return;
    for (const AttachedEffectPtr& effect : takeAll(m_data->attachedEffects))
        onDetachEffect(effect, !ignoreLuaEvent);
}

void AttachableObject::clearTemporaryAttachedEffects()
{
    clearAttachedEffectsWhere(false);
}

void AttachableObject::clearPermanentAttachedEffects()
{
    clearAttachedEffectsWhere(true);
}

void AttachableObject::clearAttachedEffectsWhere(bool permanent)
{
    if (!m_data) return;
    std::vector<AttachedEffectPtr> leaving;
    auto& effects = m_data->attachedEffects;
    // Handlers wait until the pass is over, because one that changed the list during erase_if
    // would break it. For example, temporary A, permanent B and temporary C with `permanent` false
    // leave B listed, and then A and C are detached in that order.
    std::erase_if(effects, [&](const AttachedEffectPtr& effect) {
        if (effect->isPermanent() != permanent) return false;
        leaving.push_back(effect);
        return true;
    });
    for (const AttachedEffectPtr& effect : leaving)
        onDetachEffect(effect, true);
}

void AttachableObject::attachParticleEffect(const std::string& name)
{
    if (ParticleEffectPtr effect = g_particles.createEffect(name))
        data().attachedParticles.push_back(std::move(effect));
}

bool AttachableObject::detachParticleEffectByName(const std::string& name)
{
    if (!m_data) return false;
    auto& particles = m_data->attachedParticles;
    // Matches the name of the effect's type, skips effects without a type, and removes just the
    // first match.
    const auto it = std::find_if(particles.begin(), particles.end(), [&name](const ParticleEffectPtr& effect) {
        return effect->getEffectType() && effect->getEffectType()->getName() == name;
    });
    if (it == particles.end()) return false;
    particles.erase(it);
    return true;
}

void AttachableObject::clearAttachedParticlesEffect()
{
    if (m_data) m_data->attachedParticles.clear();
}

void AttachableObject::drawAttachedEffect(const Point& dest, const Point& destFollowingOwner, LightView* lightView,
                                          bool isOnTop)
{
    if (!m_data) return;
    for (const AttachedEffectPtr& effect : m_data->attachedEffects) {
        effect->draw(effect->isFollowingOwner() ? destFollowingOwner : dest, isOnTop, lightView, true);
        // Erasing here would break the loop over the list, so the detach waits for the dispatcher.
        // Drawing again before that queues another event, which then finds nothing to detach.
        if (effect->getLoop() == 0) {
            g_dispatcher.addEvent(
                [self = static_self_cast<AttachableObject>(), effect] { self->detachEffect(effect); });
        }
    }
}

void AttachableObject::drawAttachedLightEffect(const Point& dest, LightView* lightView)
{
    if (!m_data) return;
    for (const AttachedEffectPtr& effect : m_data->attachedEffects)
        effect->drawLight(dest, lightView);
}

void AttachableObject::drawAttachedParticlesEffect(const Point& dest)
{
    if (!hasAttachedParticleEffects()) return;
    g_drawPool.pushTransformMatrix();
    g_drawPool.translate(static_cast<float>(dest.x), static_cast<float>(dest.y));
    for (const ParticleEffectPtr& effect : m_data->attachedParticles)
        effect->render();
    g_drawPool.popTransformMatrix();
}

void AttachableObject::attachWidget(const UIWidgetPtr& widget)
{
    if (!widget || hasAttachedWidget(widget)) return;
    if (g_map.isWidgetAttached(widget)) {
        g_logger.error("Failed to attach widget {}, this widget is already attached to map.", widget->getId());
        return;
    }
    widget->setDraggable(false);
    widget->setParent(g_client.getMapWidget());
    data().attachedWidgets.push_back(widget);
    g_map.addAttachedWidgetToObject(widget, static_self_cast<AttachableObject>());
    widget->callLuaField("onAttached", attachedObjectToLuaObject());
    // Weak both ways: the widget must not keep its owner alive, nor itself.
    widget->addOnDestroyCallback(kDestroyCallback, [owner = std::weak_ptr(static_self_cast<AttachableObject>()),
                                                    weakWidget = std::weak_ptr(widget)] {
        // A failed lock means that the object or the widget is already freed, and then there is
        // nothing to detach.
        const auto self = owner.lock();
        const auto destroyed = weakWidget.lock();
        if (self && destroyed) self->detachWidget(destroyed);
    });
}

void AttachableObject::releaseWidget(const UIWidgetPtr& widget, bool eventFirst, bool callEvent)
{
    // Callers have already taken the widget off the list. The callback goes first because leaving
    // the map's table destroys the widget, which would otherwise call back into detachWidget
    // during the release.
    widget->removeOnDestroyCallback(kDestroyCallback);
    if (eventFirst && callEvent) widget->callLuaField("onDetached", attachedObjectToLuaObject());
    g_map.removeAttachedWidgetFromObject(widget);
    if (!eventFirst && callEvent) widget->callLuaField("onDetached", attachedObjectToLuaObject());
}

bool AttachableObject::detachWidget(const UIWidgetPtr& widget)
{
    if (!m_data || std::erase(m_data->attachedWidgets, widget) == 0) return false;
    releaseWidget(widget, true, true);
    return true;
}

bool AttachableObject::detachWidgetById(const std::string& id)
{
    const UIWidgetPtr widget = getAttachedWidgetById(id);
    if (!widget) return false;
    auto& widgets = m_data->attachedWidgets;
    // The lookup succeeded, so m_data exists and this search cannot fail. `widget` is a copy of
    // the pointer and keeps the widget alive past the erase.
    widgets.erase(std::find(widgets.begin(), widgets.end(), widget));
    releaseWidget(widget, false, true);
    return true;
}

UIWidgetPtr AttachableObject::getAttachedWidgetById(const std::string& id) const
{
    return m_data ? firstWithId(m_data->attachedWidgets, id) : nullptr;
}

const std::vector<UIWidgetPtr>& AttachableObject::getAttachedWidgets() const
{
    return m_data ? m_data->attachedWidgets : noEntries<UIWidgetPtr>();
}

void AttachableObject::clearAttachedWidgets(bool callEvent)
{
    if (!m_data) return;
    for (const UIWidgetPtr& widget : takeAll(m_data->attachedWidgets))
        releaseWidget(widget, false, callEvent);
}

bool AttachableObject::hasAttachedWidget(const UIWidgetPtr& widget) const
{
    return m_data && std::find(m_data->attachedWidgets.begin(), m_data->attachedWidgets.end(), widget) !=
                         m_data->attachedWidgets.end();
}
