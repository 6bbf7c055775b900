#include "client/game-objects/paperdoll.h"

#include "client/things/thingtype.h"
#include "framework/graphics/paintermodes.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <array>
#include <utility>

namespace {

// A colour mask layer tints in multiply mode with a colour whose red carries the outfit colour index.
Color maskColor(uint8_t index)
{
    return Color::fromChannels(static_cast<float>(index) / 255.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace

void Paperdoll::draw(const Point& dest, uint16_t animationPhase, bool mounted, bool isOnTop, bool drawThings,
                     const Color& color, LightView* lightView)
{
    if (!m_thingType || (mounted && !m_showOnMount)) return;
    const DirectionOffset& record = getDirectionOffset(m_direction, mounted);
    if (record.onTop != isOnTop) return;
    const int zPattern = m_useMountPattern && mounted ? 1 : 0;
    if (!m_drawOnUI && g_drawPool.getCurrentType() == DrawPoolType::FOREGROUND) return;

    const float ownScale = g_drawPool.getScaleFactor();
    const Point point = dest - Point(static_cast<int>(record.x * ownScale), static_cast<int>(record.y * ownScale));
    int phase = animationPhase;
    if (phase == 0) {
        // Only the floor pass steps the paperdoll's own clock; the light pass, on another task at the same time,
        // takes the phase that pass drew last.
        if (drawThings) {
            phase = getCurrentAnimationPhase();
            m_drawnPhase.set(phase);
        } else {
            phase = m_drawnPhase.get();
        }
    }

    g_drawPool.setScaleFactor(m_sizeFactor);
    if (!drawThings)
        m_thingType->draw(point, 0, m_direction, 0, 0, phase, color, false, lightView);
    else
        drawPatterns(*m_thingType, point, zPattern, phase, color, lightView);
    g_drawPool.setScaleFactor(ownScale);
}

void Paperdoll::drawPatterns(ThingType& type, const Point& point, int zPattern, int phase, const Color& color,
                             LightView* lightView)
{
    // The base pattern is drawn once, by the loop below: a second draw of it over the first would cover the
    // paperdoll's opacity, and with the mount pattern show the unmounted pose under the mounted one. A light
    // view still gets the type's light.
    if (lightView && !m_onlyAddon) type.draw(point, 0, m_direction, 0, 0, phase, color, false, lightView);
    for (int yPattern = 0; yPattern < type.getNumPatternY(); ++yPattern) {
        const bool drawn = yPattern == 0 ? !m_onlyAddon : (m_addons & (1u << (yPattern - 1))) != 0;
        if (!drawn) continue;
        // The shader and the opacity hold for one draw; each pattern is one.
        if (m_shader) g_drawPool.setShaderProgram(m_shader, true);
        if (m_opacity < 100) g_drawPool.setOpacity(getOpacity(), true);
        type.draw(point, 0, m_direction, yPattern, zPattern, phase, color, true, nullptr);
        if (type.getLayers() > 1) drawColorMasks(type, point, yPattern, zPattern, phase);
    }
}

void Paperdoll::drawColorMasks(ThingType& type, const Point& point, int yPattern, int zPattern, int phase)
{
    // Layers 1 to 4 are the body, legs, feet and head channels; the head goes first.
    const std::array<std::pair<int, uint8_t>, 4> masks = {
        {{4, m_headColor}, {1, m_bodyColor}, {2, m_legsColor}, {3, m_feetColor}}};
    g_drawPool.setCompositionMode(static_cast<uint32_t>(CompositionMode::Multiply));
    for (const auto& [layer, index] : masks)
        type.draw(point, layer, m_direction, yPattern, zPattern, phase, maskColor(index), true, nullptr);
    g_drawPool.resetCompositionMode();
}

void Paperdoll::drawLight(const Point& dest, bool mounted, LightView* lightView)
{
    if (!lightView) return;
    draw(dest, 0, mounted, getDirectionOffset(m_direction, mounted).onTop, false, Color::white, lightView);
}
