/*
 * Draws a creature on the map: squares first, then its look, then the look again in one colour
 * when it is marked or highlighted. Each pass goes through internalDraw, where white means a
 * normal pass with effects and shaders and another colour means a flat repaint. From there the
 * outfit decides between drawOutfit, with mount, addons and colour masks, and drawItemLook for
 * items and effects. These methods read the pool's current scale, so draw sets the creature's own
 * scale before them and restores the old one last. Light is a separate pass through drawLight.
 */
#include "client/game-objects/animator.h"
#include "client/game-objects/creature.h"
#include "client/game-objects/paperdoll.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/tileflags.h"
#include "framework/core/clock.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/paintermodes.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <cmath>

namespace {

// The map is this dark, or darker, where the local player always sheds some light.
constexpr uint8_t kDarkMapIntensity = 64;

// Truncates toward zero on each axis, so -3 at scale 0.5 becomes -1, not -2.
Point scaled(const Point& point, float scale)
{
    return {static_cast<int>(point.x * scale), static_cast<int>(point.y * scale)};
}

// The outline of a square around the creature's sprite.
void drawSquare(const Point& topLeft, int side, const Color& color, float scale)
{
    const auto thickness = static_cast<uint16_t>(std::max(1, static_cast<int>(2 * scale)));
    g_drawPool.addBoundingRect(Rect(topLeft, Size(side, side)), color, thickness);
}

} // namespace

void Creature::draw(const Point& dest, uint32_t drawFlags, LightView* /*lightView*/)
{
    if (!canBeSeen() || !canDraw(Color::white) || (drawFlags & DrawThings) == 0) return;
    // A dead creature stays on the map only as a corpse the server sends, except where it is drawn dead.
    if (m_healthPercent == 0 && m_type != 5 && g_game.getClientVersion() >= 1273) return;
    updateExactSize();

    const float scale = g_drawPool.getScaleFactor();
    drawSquares(dest, scale);

    Point point = dest + scaled(m_walkOffset, scale);
    // The two scales add rather than multiply: a pool scale of 2 and a creature scale of 1.5 give
    // 2.5.
    const float ownScale = scale - 1 + getScaleFactor();
    g_drawPool.setScaleFactor(ownScale);
    if (ownScale != scale) {
        // The creature grows around its centre.
        const Point centre = getDisplacement() + Point(g_gameConfig.getSpriteSize(), g_gameConfig.getSpriteSize());
        // With displacement 8 and a sprite size of 32 the centre is 40; at a growth of 0.5 the
        // point moves 20 * 0.5 = 10 pixels up and left.
        const float growth = ownScale - scale;
        point -= Point(static_cast<int>(static_cast<int>(centre.x * 0.5) * growth),
                       static_cast<int>(static_cast<int>(centre.y * 0.5) * growth));
    }
    internalDraw(point, Color::white);
    drawMarkOrHighlight(point);
    g_drawPool.setScaleFactor(scale);
}

void Creature::drawSquares(const Point& dest, float scale)
{
    // Both squares follow the walk but ignore jump and bounce, which are applied only in
    // internalDraw. The timed square starts 2 pixels in and is 28 wide, so it fits inside the
    // static one for a 32-pixel sprite.
    const Point corner = m_walkOffset - getDisplacement();
    if (m_showTimedSquare)
        drawSquare(dest + scaled(corner + Point(2, 2), scale), static_cast<int>(28 * scale), m_timedSquareColor, scale);
    if (m_showStaticSquare)
        drawSquare(dest + scaled(corner, scale), static_cast<int>(g_gameConfig.getSpriteSize() * scale),
                   m_staticSquareColor, scale);
}

void Creature::drawMarkOrHighlight(const Point& dest)
{
    if (isMarked())
        internalDraw(dest, getMarkedColor());
    else if (isHighlighted())
        internalDraw(dest, getHighlightColor());
}

void Creature::internalDraw(Point dest, const Color& color)
{
    // Kept from before the jump or bounce shift: the particles stay at this point, and the
    // attached effects receive both points.
    const Point origin = dest;
    const float scale = g_drawPool.getScaleFactor();
    if (!m_jumpOffset.isNull()) {
        dest -= Point(static_cast<int>(std::round(scale * m_jumpOffset.x)),
                      static_cast<int>(std::round(scale * m_jumpOffset.y)));
    } else if (m_bounce.isActive()) {
        const int lift = m_bounce.valueAt(scale);
        dest -= Point(lift, lift);
    }

    const bool replaceColor = color != Color::white;
    if (replaceColor) {
        if (g_painter) g_drawPool.setShaderProgram(g_painter->getReplaceColorProgram());
    } else {
        drawAttachedEffect(origin, dest, nullptr, false);
    }

    if (!isOwnerHidden()) {
        const uint16_t phase = getCurrentAnimationPhase(false);
        const Point riderOffset = scaledRiderOffset(scale);
        drawPaperdolls(dest + riderOffset, phase, false, color);
        if (m_outfit.isCreature())
            drawOutfit(dest, color, phase, riderOffset);
        else
            drawItemLook(dest, color);
    }

    if (replaceColor) {
        g_drawPool.resetShaderProgram();
    } else {
        drawAttachedEffect(origin, dest, nullptr, true);
        drawAttachedParticlesEffect(origin);
    }
}

void Creature::drawOutfit(Point dest, const Color& color, uint16_t phase, const Point& riderOffset)
{
    ThingType* type = getThingType();
    if (!type) return;
    const bool replaceColor = color != Color::white;
    const float scale = g_drawPool.getScaleFactor();

    if (ThingType* mount = getMountThingType()) {
        // The net shift is the creature's displacement minus the mount's: with 8 and 16 at scale 1
        // the rider goes 8 pixels up and left, before its rider offset is added.
        dest -= scaled(mount->getDisplacement(), scale);
        if (!replaceColor && m_mountShaderId != 0)
            g_drawPool.setShaderProgram(g_shaders.getShaderById(m_mountShaderId), true);
        mount->draw(dest, 0, m_patternX, 0, 0, getCurrentAnimationPhase(true), color, true, nullptr);
        dest += scaled(getDisplacement(), scale);
    }

    const PainterShaderProgramPtr shader =
        !replaceColor && m_shaderId != 0 ? g_shaders.getShaderById(m_shaderId) : nullptr;
    if (shader && shader->isNeedsFramebuffer()) {
        // A shader that needs the whole look at once draws it into a square buffer of the look's footprint.
        const int spriteSize = g_gameConfig.getSpriteSize();
        const int size = static_cast<int>(spriteSize * std::max(2, type->getWidth() * type->getHeight()) * scale);
        // For a 1 by 1 look of exact height 32 at scale 1, size is 32 * 2 = 64 and inset is 16.
        // The look is drawn at 16 inside the buffer and the target starts 16 earlier, so it lands
        // where an unbuffered draw would put it.
        const int inset = static_cast<int>((size - type->getExactHeight()) * 0.5);
        const Rect target(dest + riderOffset - Point(inset, inset), Size(size, size));
        g_drawPool.setShaderProgram(shader);
        g_drawPool.bindFrameBuffer(Size(size, size));
        drawOutfitLayers(*type, Point(inset, inset), color, phase, nullptr);
        g_drawPool.releaseFrameBuffer(target);
        g_drawPool.resetShaderProgram();
    } else {
        drawOutfitLayers(*type, dest + riderOffset, color, phase, shader);
    }

    drawPaperdolls(dest + riderOffset, phase, true, color);
}

void Creature::drawOutfitLayers(ThingType& type, const Point& dest, const Color& color, uint16_t phase,
                                const PainterShaderProgramPtr& shader)
{
    // Masks tint the base layer, so they are left out of a flat repaint and for a type with a
    // single layer.
    const bool masks = m_drawOutfitColor && color == Color::white && type.getLayers() > 1;
    // Row 1 tests addon bit value 1 and row 2 bit value 2; row 0 needs no bit.
    for (int y = 0; y < type.getNumPatternY(); ++y) {
        // Each row below the first is an addon, drawn only when the outfit has it.
        if (y > 0 && (m_outfit.getAddons() & (1 << (y - 1))) == 0) continue;
        if (shader) g_drawPool.setShaderProgram(shader, true);
        type.draw(dest, 0, m_patternX, y, m_patternZ, phase, color, true, nullptr);
        if (!masks) continue;
        g_drawPool.setCompositionMode(static_cast<uint32_t>(CompositionMode::Multiply));
        type.draw(dest, 4, m_patternX, y, m_patternZ, phase, m_outfit.getHeadColor(), true, nullptr);
        type.draw(dest, 1, m_patternX, y, m_patternZ, phase, m_outfit.getBodyColor(), true, nullptr);
        type.draw(dest, 2, m_patternX, y, m_patternZ, phase, m_outfit.getLegsColor(), true, nullptr);
        type.draw(dest, 3, m_patternX, y, m_patternZ, phase, m_outfit.getFeetColor(), true, nullptr);
        // Reset inside the loop, or the next addon's base layer would be multiplied into the
        // picture too.
        g_drawPool.resetCompositionMode();
    }
}

void Creature::drawItemLook(const Point& dest, const Color& color)
{
    ThingType* type = getThingType();
    if (!type) return;
    const bool invisible = m_outfit.isEffect();
    int phases = type->getAnimationPhases();
    int64_t ticks = g_gameConfig.getItemTicksPerFrame();
    if (invisible) {
        // Eight phases leave six: the clock yields 0 to 5 and the shift below turns that into
        // frames 1 to 6.
        phases = std::max(1, phases - 2);
        ticks = g_gameConfig.getInvisibleTicksPerFrame();
    }

    int phase = 0;
    Animator* idle = type->getIdleAnimator();
    // Without an idle animator the frame comes from the clock: at 1250 ms with 4 phases of 500 ms,
    // 1250 % 2000 / 500 gives 2. Requiring ticks above 0 keeps the modulo and the division from a
    // zero divisor.
    if (m_outfit.isItem() && idle)
        phase = idle->getPhase();
    else if (phases > 1 && ticks > 0)
        phase = static_cast<int>(g_clock.millis() % (phases * ticks) / ticks);
    // The first and last frames of the invisible look are not shown.
    if (invisible) phase = std::min(phase + 1, phases);

    if (color == Color::white && m_shaderId != 0)
        g_drawPool.setShaderProgram(g_shaders.getShaderById(m_shaderId), true);
    type->draw(dest - scaled(getDisplacement(), g_drawPool.getScaleFactor()), 0, 0, 0, 0, phase, color, true,
               nullptr);
}

void Creature::drawPaperdolls(const Point& dest, uint16_t phase, bool onTop, const Color& color)
{
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->draw(dest, phase, m_outfit.hasMount(), onTop, true, color, nullptr);
}

void Creature::drawLight(const Point& dest, LightView* lightView)
{
    if (!lightView) return;
    Light light = getLight();
    // An unlit player gets intensity 2 with its colour unchanged; one that already shines keeps
    // its intensity, and only a colour of 0 or above 215 is replaced by 215. The test is strict: a
    // map intensity of 63 is dark, 64 is not.
    if (isLocalPlayer() && (g_map.getLight().intensity < kDarkMapIntensity || m_position.z > g_gameConfig.getMapSeaFloor())) {
        // The player always sheds a faint light in the dark.
        if (light.intensity == 0)
            light.intensity = 2;
        else if (light.color == 0 || light.color > 215)
            light.color = 215;
    }
    const float scale = g_drawPool.hasCurrentPool() ? g_drawPool.getScaleFactor() : 1.0f;
    const int half = g_gameConfig.getSpriteSize() / 2;
    if (light.intensity != 0) lightView->addLightSource(dest + scaled(m_walkOffset + Point(half, half), scale), light, 1.0f);
    drawAttachedLightEffect(dest + scaled(m_walkOffset, scale), lightView);
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        paperdoll->drawLight(dest, m_outfit.hasMount(), lightView);
}
