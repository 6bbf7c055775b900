/*
 * Draws an item from its type, using the patterns stored in the item and a phase computed at the
 * moment of drawing. A normal draw goes through drawInColor, which layers attached effects,
 * sprite, particles and finally the marked or highlighted overlay. drawLight is the separate path
 * that adds light without a sprite.
 */
#include "client/game-objects/item.h"

#include "client/game-objects/animator.h"
#include "client/game/gameconfig.h"
#include "client/map/tileflags.h"
#include "framework/core/clock.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

int Item::calculateAnimationPhase() const
{
    ThingType* type = getThingType();
    if (!type || type->getAnimationPhases() <= 1 || !m_canAnimate) return 0;
    if (Animator* idle = type->getIdleAnimator()) return idle->getPhase();
    // A game setup of no ticks per frame holds the first phase rather than dividing by zero.
    const int64_t ticks = g_gameConfig.getItemTicksPerFrame();
    if (ticks == 0) return 0;
    // The remainder gives the place within one full cycle and the division turns it into a phase:
    // with 4 phases of 100 ms, clock 1370 gives 170 and so phase 1.
    return static_cast<int>(g_clock.millis() % (type->getAnimationPhases() * ticks) / ticks);
}

int Item::getExactSize(int layer, int /*xPattern*/, int /*yPattern*/, int /*zPattern*/, int /*animationPhase*/)
{
    ThingType* type = getThingType();
    if (!type) return 0;
    return type->getExactSize(layer, m_patternX, m_patternY, m_patternZ, calculateAnimationPhase());
}

void Item::draw(const Point& dest, uint32_t drawFlags, LightView* lightView)
{
    drawInColor(dest, drawFlags, lightView, m_color);
}

void Item::drawInColor(const Point& dest, uint32_t drawFlags, LightView* lightView, const Color& color)
{
    // The dereference below relies on canDraw having refused an item without a type.
    if (!canDraw(color) || isOwnerHidden()) return;
    ThingType& type = *getThingType();
    const int phase = calculateAnimationPhase();
    const bool drawThings = (drawFlags & DrawThings) != 0;

    drawAttachedEffect(dest, dest, lightView, false);
    if (m_shaderId != 0) g_drawPool.setShaderProgram(g_shaders.getShaderById(m_shaderId), true);
    type.draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, color, drawThings, lightView);
    drawAttachedEffect(dest, dest, lightView, true);
    drawAttachedParticlesEffect(dest);

    drawOverlay(type, dest, phase, drawThings);
}

void Item::drawOverlay(ThingType& type, const Point& dest, int phase, bool drawThings)
{
    Color overlay;
    // A mark wins over a highlight when both are set.
    if (isMarked())
        overlay = getMarkedColor();
    else if (isHighlighted())
        overlay = getHighlightColor();
    else
        return;
    if (g_painter) g_drawPool.setShaderProgram(g_painter->getReplaceColorProgram(), true);
    // No light view is passed, because the draw beneath the overlay has already added the light.
    type.draw(dest, 0, m_patternX, m_patternY, m_patternZ, phase, overlay, drawThings);
}

void Item::drawLight(const Point& dest, LightView* lightView)
{
    if (!lightView) return;
    ThingType* type = getThingType();
    if (type) type->draw(dest, 0, m_patternX, m_patternY, m_patternZ, 0, Color::white, false, lightView);
    drawAttachedLightEffect(dest, lightView);
}
