/*
 * Works out the ambient light of a map view from the world's light, the minimum brightness and the
 * clouds, and passes it to the light view. The setters store their value and end in updateLight,
 * which computes the result afresh from the members. A change of the world's light starts a timed
 * blend, read through getLight; updateLightTransition has to be called repeatedly to push the
 * values in between.
 */
#include "client/game/gameconfig.h"
#include "client/map/lightview.h"
#include "client/map/mapview.h"

#include <algorithm>

namespace {

// A transition from one ambient light to the next takes this long.
constexpr float kLightTransitionMillis = 10200.0f;

uint8_t toByte(float channel)
{
    return static_cast<uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f);
}

uint8_t brightestByte(const Color& color)
{
    return std::max({toByte(color.r()), toByte(color.g()), toByte(color.b())});
}

float lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// Raises a channel towards full by the share k / 255, tinted by the tint byte.
int brighten(int channel, int share, int tint)
{
    return std::min(255, channel + ((255 - channel) * share / 255) * tint / 255);
}

} // namespace

void MapView::setMinimumAmbientLight(float intensity)
{
    m_minimumAmbientLight = intensity;
    updateLight();
}

void MapView::setShadowFloorIntensity(float intensity)
{
    m_shadowFloorIntensity = intensity;
    updateLight();
}

void MapView::setCloudIntensity(float intensity)
{
    m_cloudIntensity = intensity;
    updateLight();
}

void MapView::setDrawLights(bool enable)
{
    m_drawLights = enable;
    if (enable) {
        // updateGeometry leaves a disabled light view at its old size, so it is brought up to date
        // before it is switched on.
        resizeLightView();
        requestUpdateVisibleTiles();
    }
    updateLight();
}

bool MapView::isDrawingLights() const
{
    return m_drawLights && m_lightView->isLightNeeded();
}

void MapView::onGlobalLightChange(const Light& light)
{
    const LightState next{Color::from8bit(light.color), static_cast<float>(light.intensity)};
    if (m_lightInitialized) {
        // Read before the target is replaced: a change in the middle of a transition then
        // continues from the light now shown, without a jump.
        m_currentLight = getLight();
        m_targetLight = next;
        m_lightChanging = true;
        m_lightTimer.restart();
    } else {
        m_lightChanging = false;
        // The first light has nothing to blend from and applies at once.
        m_lightInitialized = true;
        m_currentLight = m_targetLight = next;
    }
    updateLight();
}

LightState MapView::getLight() const
{
    if (!m_lightChanging) return m_targetLight;
    // After 5100 ms t is 0.5, so an intensity going from 250 to 50 stands at 150.
    const float t =
        std::clamp(static_cast<float>(m_lightTimer.ticksElapsed()) / kLightTransitionMillis, 0.0f, 1.0f);
    const Color& from = m_currentLight.color;
    const Color& to = m_targetLight.color;
    return {Color::fromChannels(lerp(from.r(), to.r(), t), lerp(from.g(), to.g(), t), lerp(from.b(), to.b(), t),
                                1.0f),
            lerp(m_currentLight.intensity, m_targetLight.intensity, t)};
}

void MapView::updateLightTransition()
{
    if (!m_lightChanging) return;
    if (static_cast<float>(m_lightTimer.ticksElapsed()) >= kLightTransitionMillis) {
        // Cleared before updateLight, so that the last update uses the exact target.
        m_lightChanging = false;
        m_currentLight = m_targetLight;
    }
    updateLight();
}

void MapView::updateLight()
{
    // Below the sea floor neither the world's light nor the clouds count; the channels start at
    // black and only the minimum light raises them.
    const bool underground = getCameraPosition().z > g_gameConfig.getMapSeaFloor();
    float cloud = 0.0f;
    int channels[3] = {0, 0, 0};
    if (!underground) {
        cloud = m_cloudIntensity;
        const LightState light = getLight();
        // The channel times the intensity is the byte of channel x intensity / 255.
        channels[0] = static_cast<int>(light.color.r() * light.intensity);
        channels[1] = static_cast<int>(light.color.g() * light.intensity);
        channels[2] = static_cast<int>(light.color.b() * light.intensity);
    }

    // Even a full minimum lifts black only to 127. At 0.5 the share is 63, which above ground
    // turns black into 49, 49, 63, a slightly blue light, and underground into an even 63.
    const int share = static_cast<int>(std::clamp(m_minimumAmbientLight, 0.0f, 1.0f) * 127.0f);
    const int tint[3] = {underground ? 255 : 200, underground ? 255 : 200, 255};
    for (int i = 0; i < 3; ++i)
        channels[i] = brighten(std::clamp(channels[i], 0, 255), share, tint[i]);
    const Color global(channels[0], channels[1], channels[2], 255);

    const float clouds = std::clamp(cloud, 0.0f, 1.0f);
    // Full clouds leave a quarter of the light, half clouds about 56 percent.
    const float darkening = (1.0f - clouds * 0.5f) * (1.0f - clouds * 0.5f);
    const Color covered = Color::fromChannels(global.r() * darkening, global.g() * darkening,
                                              global.b() * darkening, global.a() * darkening);

    m_lightView->setGlobalLight(global, brightestByte(global));
    m_lightView->setCoveredLight(covered, brightestByte(covered));
    m_lightView->setCloudAmount(clouds * 0.5f);
    // Comes last because isDrawingLights asks the light view itself, which should hold the new
    // values by then.
    m_lightView->setEnabled(isDrawingLights());
}
