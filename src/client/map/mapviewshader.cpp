/*
 * Switches the map's shader with an optional fade out and fade in, and supplies its uniforms for
 * each frame. setShader queues the change for the main dispatcher; registerEvents records the
 * frame's parameters and a pair of draw hooks with the map pool. The hook before drawing moves the
 * fade on, binds the shader in force and sets the opacity, and the hook after it undoes both.
 * m_shaderMutex guards the shader pointers, the fade state and the shader's camera position.
 */
#include "client/map/mapview.h"

#include "framework/app/eventdispatcher.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <string>

namespace {

// Where each map uniform lies in the frame's shader parameters.
constexpr size_t kCenterCoord = 0;
constexpr size_t kGlobalCoord = 2;
// Zoom takes one slot and the others two, x before y, so the walk offset fills 5 and 6 and the
// rest of the 20 values stay zero.
constexpr size_t kZoom = 4;
constexpr size_t kWalkOffset = 5;

// Packs the ids to the front: textures {null, A, B} give {A, B, 0}. Those past the third are left
// out.
std::array<uint32_t, 3> materialTexturesOf(const PainterShaderProgramPtr& shader)
{
    std::array<uint32_t, 3> ids{};
    if (!shader) return ids;
    size_t next = 0;
    for (const TexturePtr& texture : shader->copyMultiTextures())
        if (texture && next < ids.size()) ids[next++] = texture->getUniqueId();
    return ids;
}

float seconds(const Timer& timer)
{
    return static_cast<float>(timer.ticksElapsed()) / 1000.0f;
}

} // namespace

void MapView::setShader(std::string_view name, float fadeIn, float fadeOut)
{
    const PainterShaderProgramPtr shader = g_shaders.getShader(std::string(name));
    if (shader == getShader()) return;
    // Read at the time of the call, not when the event runs, so the walk offset counts from where
    // the shader was asked for.
    const Position camera = getCameraPosition();
    // The view may be gone before the main thread gets there.
    g_mainDispatcher.addEvent([weak = std::weak_ptr<MapView>(static_self_cast<MapView>()), shader, fadeIn, fadeOut,
                               camera] {
        const auto view = weak.lock();
        if (!view) return;
        const std::lock_guard lock(view->m_shaderMutex);
        // Fading out needs a shader to fade. Without one, or with a fadeOut of 0, the new shader
        // takes over at once; otherwise the old one stays in m_shader until advanceShaderFade
        // swaps them.
        if (fadeOut > 0.0f && view->m_shader) {
            view->m_nextShader = shader;
            view->m_shaderSwitchDone = false;
        } else {
            view->m_shader = shader;
            view->m_nextShader.reset();
            view->m_shaderSwitchDone = true;
        }
        view->m_shaderTimer.restart();
        view->m_fadeInTime = fadeIn;
        view->m_fadeOutTime = fadeOut;
        // A null shader leaves the position alone, because the shader still fading out measures
        // its walk offset from it.
        if (shader) view->m_shaderCameraPosition = camera;
    });
}

PainterShaderProgramPtr MapView::getShader() const
{
    const std::lock_guard lock(m_shaderMutex);
    return m_shader;
}

PainterShaderProgramPtr MapView::getNextShader() const
{
    const std::lock_guard lock(m_shaderMutex);
    return m_nextShader;
}

// True only during the fade out; by the time the new shader fades in, the switch counts as done.
bool MapView::isSwitchingShader() const
{
    const std::lock_guard lock(m_shaderMutex);
    return !m_shaderSwitchDone;
}

// Reads the factor without moving the switch on, so recording a frame cannot swap shaders. It
// falls from 1 to 0 and then rises from 0 to 1: 0.1 s into a fade out of 0.5 s gives 0.8. A fade
// time of 0 gives 1 and avoids the division.
float MapView::getShaderFadeFactor() const
{
    const std::lock_guard lock(m_shaderMutex);
    const float elapsed = seconds(m_shaderTimer);
    if (m_shaderSwitchDone) return m_fadeInTime > 0.0f ? std::min(1.0f, elapsed / m_fadeInTime) : 1.0f;
    return m_fadeOutTime > 0.0f ? std::max(0.0f, 1.0f - elapsed / m_fadeOutTime) : 1.0f;
}

// The step that completes a switch; the draw hook calls it before it asks for the shader.
float MapView::advanceShaderFade()
{
    const std::lock_guard lock(m_shaderMutex);
    float factor = 1.0f;
    if (!m_shaderSwitchDone && m_fadeOutTime > 0.0f) {
        factor = 1.0f - seconds(m_shaderTimer) / m_fadeOutTime;
        // Past the end of the fade out: 0.6 s of 0.5 s gives -0.2. A null next shader is moved in
        // the same way and leaves the map without one.
        if (factor < 0.0f) {
            m_shader = std::move(m_nextShader);
            m_nextShader.reset();
            m_shaderSwitchDone = true;
            m_shaderTimer.restart();
            factor = 1.0f;
        }
    }
    // Also reached in the call that swapped. The timer has just restarted, so the new shader
    // begins near 0 instead of flashing up for one frame at full opacity.
    if (m_shaderSwitchDone && m_fadeInTime > 0.0f) factor = std::min(1.0f, seconds(m_shaderTimer) / m_fadeInTime);
    return factor;
}

std::array<float, 20> MapView::shaderUniforms(const Rect& source, const Position& camera) const
{
    std::array<float, 20> values{};
    const float width = static_cast<float>(m_rectDimension.width());
    const float height = static_cast<float>(m_rectDimension.height());
    // An empty view would divide by zero below; it gets all zeros, zoom included.
    if (width <= 0.0f || height <= 0.0f) return values;
    const int tile = m_tileSize;
    const int drawWidth = m_drawDimension.width();
    const int drawHeight = m_drawDimension.height();
    Position shaderCamera;
    {
        const std::lock_guard lock(m_shaderMutex);
        shaderCamera = m_shaderCameraPosition;
    }

    values[kCenterCoord] = static_cast<float>((source.left() + source.right()) / 2) / width;
    // Turned upside down, as rows count downwards: a centre at row 120 of 480 gives 0.75.
    values[kCenterCoord + 1] = 1.0f - static_cast<float>((source.top() + source.bottom()) / 2) / height;
    // Both axes are divided by the height, so a tile measures the same across and down. With
    // 32-pixel tiles, a draw width of 20, camera x 100 and height 480 this is (100 - 10) * 32 /
    // 480 = 6.
    values[kGlobalCoord] = static_cast<float>((camera.x - drawWidth / 2) * tile) / height;
    values[kGlobalCoord + 1] = static_cast<float>((drawHeight / 2 - camera.y) * tile) / height;
    values[kZoom] = m_mapPool ? m_mapPool->getScaleFactor() : m_drawingState.scaleFactor;
    // Adding z on both axes cancels the shift between floors: from x 100, z 7 to x 101, z 6 the
    // camera terms sum to 0.
    values[kWalkOffset] = static_cast<float>(tile * (m_virtualCenterOffset.x + camera.x + camera.z - shaderCamera.x -
                                                     shaderCamera.z)) /
                          width;
    values[kWalkOffset + 1] = -static_cast<float>(tile * (m_virtualCenterOffset.y + camera.y + camera.z -
                                                          shaderCamera.y - shaderCamera.z)) /
                              height;
    return values;
}

void MapView::registerEvents()
{
    if (!m_mapPool) return;
    const PainterShaderProgramPtr shader = getShader();
    // Copied here and captured by value, so the hook draws with the position this frame was
    // recorded for, even if the view has moved on.
    const Rect source = m_drawingState.framebufferSource;
    const Position camera = m_drawingState.cachedCameraPosition;
    m_mapPool->setShaderParams(DrawPoolManager::getMaterialId(shader.get()), shaderUniforms(source, camera),
                               getShaderFadeFactor(), materialTexturesOf(shader));

    m_mapPool->addAction(
        [weak = std::weak_ptr<MapView>(static_self_cast<MapView>()), camera, source] {
            DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
            if (!pool) return;
            pool->setOnBeforeDraw([weak, camera, source] {
                const auto view = weak.lock();
                if (!view || !g_painter) return;
                // Has to come before getShader, since it may swap the shader; the factor then
                // belongs to the shader that is bound.
                const float factor = view->advanceShaderFade();
                if (const PainterShaderProgramPtr current = view->getShader()) {
                    current->bind();
                    const std::array<float, 20> values = view->shaderUniforms(source, camera);
                    current->setUniformValue(PainterShaderProgram::MAP_CENTER_COORD_UNIFORM, values[kCenterCoord],
                                             values[kCenterCoord + 1]);
                    current->setUniformValue(PainterShaderProgram::MAP_GLOBAL_COORD_UNIFORM, values[kGlobalCoord],
                                             values[kGlobalCoord + 1]);
                    current->setUniformValue(PainterShaderProgram::MAP_ZOOM_UNIFORM, values[kZoom]);
                    current->setUniformValue(PainterShaderProgram::MAP_WALK_OFFSET_UNIFORM, values[kWalkOffset],
                                             values[kWalkOffset + 1]);
                    g_painter->setShaderProgram(current.get());
                }
                // Set without a shader as well, so a fade time still applies when none is bound.
                g_painter->setOpacity(factor);
            });
            // Without this reset the map's shader and opacity would carry over into what is
            // painted next.
            pool->setOnAfterDraw([] {
                if (!g_painter) return;
                g_painter->resetShaderProgram();
                g_painter->setOpacity(1.0f);
            });
        },
        DrawObjectKind::MapViewEvent);
}
