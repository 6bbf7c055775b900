/*
 * Keeps the state that the next recorded draws take: opacity, clipping, blending, shader and
 * transform. Setters write to the current state through currentState(), which also marks its hash
 * for recomputing. A one-shot setter first puts the old value aside, and restoreOnlyOnceParameters
 * brings it back once the drawing request is recorded. Transform steps multiply onto the current
 * matrix, which a stack can save and bring back.
 */
#include "framework/render/drawpool/drawpool.h"

#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/paintershaderprogram.h"

#include <cmath>

DrawPool::DrawPool(DrawPoolType type) : m_type(type) {}

DrawPool::~DrawPool()
{
    // Buffers that come back from here on are freed, not recycled.
    m_enabled = false;
    for (auto& list : m_lists)
        list.clear();
    m_objects.clear();
    m_publishedObjects.clear();
    m_drawingObjects.clear();
    // The free list holds raw pointers that the pool owns, so they are deleted by hand.
    for (CoordsBuffer* buffer : m_freeCoordsBuffers)
        delete buffer;
}

// True only for the first one-shot change of a value since the last restore, when the caller must
// save the old one. With opacity 1, one-shot values 0.5 and then 0.3 save 1 once, and 1 is what
// returns.
bool DrawPool::saveOnlyOnce(OnlyOnceBit bit, bool onlyOnce)
{
    if (!onlyOnce || (m_onlyOnceFlags & bit) != 0) return false;
    m_onlyOnceFlags |= bit;
    return true;
}

void DrawPool::setOpacity(float opacity, bool onlyOnce)
{
    if (saveOnlyOnce(OnlyOnceOpacity, onlyOnce)) m_savedOpacity = currentState().opacity;
    currentState().opacity = opacity;
}

void DrawPool::setClipRect(const Rect& clipRect, bool onlyOnce)
{
    if (saveOnlyOnce(OnlyOnceClipRect, onlyOnce)) m_savedClipRect = currentState().clipRect;
    currentState().clipRect = clipRect;
}

void DrawPool::setCompositionMode(uint32_t mode, bool onlyOnce)
{
    if (saveOnlyOnce(OnlyOnceCompositionMode, onlyOnce)) m_savedCompositionMode = currentState().compositionMode;
    currentState().compositionMode = mode;
}

void DrawPool::setBlendEquation(uint32_t equation, bool onlyOnce)
{
    if (saveOnlyOnce(OnlyOnceBlendEquation, onlyOnce)) m_savedBlendEquation = currentState().blendEquation;
    currentState().blendEquation = equation;
}

void DrawPool::setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce, std::function<void()> action)
{
    DrawPoolState& state = currentState();
    PainterShaderProgram* const replaceColor = g_painter ? g_painter->getTextureMaskProgram() : nullptr;
    // While the replace-colour program is current, even a null program is ignored here;
    // resetShaderProgram ends it. The first test keeps a missing painter's null from matching a
    // state without a program.
    if (state.shaderProgram && state.shaderProgram.get() == replaceColor) return;

    if (saveOnlyOnce(OnlyOnceShader, onlyOnce)) {
        m_savedShaderProgram = std::move(state.shaderProgram);
        m_savedAction = std::move(state.action);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        state.action = nullptr;
    }
    if (program) {
        // A shader animates: the pool is recorded again soon, whatever its own delay.
        if (program.get() != replaceColor) m_frameRefreshDelay = 50;
        state.shaderProgram = program;
        state.action = std::move(action);
    } else {
        state.shaderProgram = nullptr;
        state.action = nullptr;
    }
}

bool DrawPool::shaderNeedFramebuffer() const
{
    // Read through the const accessor, which leaves the state's hash valid.
    const PainterShaderProgram* const program = getCurrentState().shaderProgram.get();
    return program && program->isNeedsFramebuffer();
}

void DrawPool::restoreOnlyOnceParameters()
{
    // Writes to the state that is current now, so the state index must be the same as when the
    // values were saved.
    DrawPoolState& state = currentState();
    if (m_onlyOnceFlags & OnlyOnceOpacity) state.opacity = m_savedOpacity;
    if (m_onlyOnceFlags & OnlyOnceBlendEquation) state.blendEquation = m_savedBlendEquation;
    if (m_onlyOnceFlags & OnlyOnceClipRect) state.clipRect = m_savedClipRect;
    if (m_onlyOnceFlags & OnlyOnceCompositionMode) state.compositionMode = m_savedCompositionMode;
    if (m_onlyOnceFlags & OnlyOnceShader) {
        state.shaderProgram = std::move(m_savedShaderProgram);
        std::swap(state.action, m_savedAction);
    }
    m_onlyOnceFlags = 0;
}

void DrawPool::multiplyTransform(const Matrix3& step)
{
    Matrix3& transform = currentState().transformMatrix;
    // The step goes on the right, so it acts on vertices after the steps already there.
    transform = transform * step;
}

void DrawPool::pushTransformMatrix()
{
    m_transformStack.push_back(currentState().transformMatrix);
}

void DrawPool::popTransformMatrix()
{
    // A pop without its push is the caller's mistake; the transform stays.
    if (m_transformStack.empty()) return;
    currentState().transformMatrix = m_transformStack.back();
    m_transformStack.pop_back();
}

void DrawPool::translate(float x, float y)
{
    multiplyTransform(Matrix3({1, 0, 0, 0, 1, 0, x, y, 1}));
}

void DrawPool::rotate(float angle)
{
    // The angle is in radians.
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    multiplyTransform(Matrix3({cosine, sine, 0, -sine, cosine, 0, 0, 0, 1}));
}

void DrawPool::rotate(float x, float y, float angle)
{
    // Moves the pivot to the origin, turns, and moves it back: about (10, 10) by a quarter turn,
    // (12, 10) becomes (2, 0), then (0, 2), then (10, 12).
    translate(-x, -y);
    rotate(angle);
    translate(x, y);
}

void DrawPool::scale(float factor)
{
    // A repeated factor also keeps any translation or rotation added since, while a new factor
    // discards them.
    if (factor == m_transformScale) return;
    m_transformScale = factor;
    currentState().transformMatrix = Matrix3({factor, 0, 0, 0, factor, 0, 0, 0, 1});
}
