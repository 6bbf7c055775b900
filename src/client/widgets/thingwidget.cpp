/*
 * Draws a single effect or missile between a widget's image and its border, and handles the id and
 * style keys both kinds share. The thing is made on the first non-zero id and reused for later
 * ones.
 */
#include "client/widgets/thingwidget.h"

#include "client/game-objects/effect.h"
#include "client/game-objects/missile.h"
#include "client/widgets/framedthing.h"
#include "framework/core/markup/mwmlnode.h"

template <class T> void ThingWidget<T>::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    if (getBackgroundColor().a() > kShownBackgroundAlpha) drawBackground(getRect());
    drawImage(getRect());
    if (m_thingVisible && m_thing) drawFramedThing(*m_thing, getPaddingRect());
    drawBorder(getRect());
    drawIcon(getRect());
    drawText(getRect());
}

template <class T> void ThingWidget<T>::setThingId(int id)
{
    if (id == 0) {
        m_thing.reset();
        return;
    }
    if (!m_thing) m_thing = std::make_shared<T>();
    m_thing->setId(static_cast<uint32_t>(id));
    if constexpr (std::is_same_v<T, Missile>) m_thing->setDirection(Mwk::South);
    // The name is kept apart from the thing, so a shader set before any id still reaches the new
    // thing.
    m_thing->setShader(m_shaderName);
}

template <class T> bool ThingWidget<T>::applyCommonStyleKey(const std::string& tag, const MWMLNode& node)
{
    if (tag == "virtual")
        m_virtual = node.value<bool>();
    else if (tag == "show-id")
        m_showId = node.value<bool>();
    else
        return false;
    return true;
}

// The template's bodies stand in this .cpp, so another kind of thing needs its own line here or
// its widget will not link.
template class ThingWidget<Effect>;
template class ThingWidget<Missile>;
