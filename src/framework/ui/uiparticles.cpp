/*
 * Runs particle effects made by the particle manager and draws them clipped to the padding rect.
 * Calls by name and style keys both fill m_effects, while m_styleEffects marks the style's share.
 * Whatever leaves these lists is also removed from the manager, at destruction too.
 */
#include "framework/ui/uiparticles.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/particles/particleeffect.h"
#include "framework/graphics/particles/particlemanager.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <algorithm>

UIParticles::~UIParticles()
{
    clearEffects();
}

void UIParticles::addEffect(const std::string& name)
{
    // A name that yields no effect adds nothing, so the draw loop meets no null pointer.
    if (ParticleEffectPtr effect = g_particles.createEffect(name)) m_effects.push_back(std::move(effect));
}

void UIParticles::setEffect(const std::string& name)
{
    clearEffects();
    addEffect(name);
}

void UIParticles::clearEffects()
{
    for (const ParticleEffectPtr& effect : m_effects)
        g_particles.removeEffect(effect);
    m_effects.clear();
    m_styleEffects.clear();
}

void UIParticles::removeStyleEffects()
{
    for (const ParticleEffectPtr& effect : m_styleEffects) {
        g_particles.removeEffect(effect);
        std::erase(m_effects, effect);
    }
    m_styleEffects.clear();
}

void UIParticles::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    UIWidget::onStyleApply(styleName, styleNode);
    bool replacedStyleEffects = false;
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "effect") {
            // The first "effect" key drops the old style effects and later ones add to it; a style
            // without such keys leaves them running.
            if (!replacedStyleEffects) {
                removeStyleEffects();
                replacedStyleEffects = true;
            }
            const size_t before = m_effects.size();
            addEffect(node->value<std::string>());
            // Had the list not grown, back() would be an effect added otherwise, or undefined on
            // an empty list.
            if (m_effects.size() > before) m_styleEffects.push_back(m_effects.back());
        } else if (tag == "reference-pos") {
            setReferencePos(node->value<PointF>());
        }
    }
}

PointF UIParticles::getEffectOrigin() const
{
    const Rect& rect = getRect();
    // One negative fraction still scales: with left 100, width 200 and y at 0.5, x -0.5 gives 0
    // and 0.25 gives 150.
    if (m_referencePos.x < 0 && m_referencePos.y < 0)
        return {static_cast<float>((rect.left() + rect.right()) / 2),
                static_cast<float>((rect.top() + rect.bottom()) / 2)};
    return {static_cast<float>(rect.left()) + static_cast<float>(rect.width()) * m_referencePos.x,
            static_cast<float>(rect.top()) + static_cast<float>(rect.height()) * m_referencePos.y};
}

void UIParticles::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    UIWidget::drawSelf(pane);

    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    // Kept to be restored after the effects, so that later drawing is not cut to this widget.
    const Rect outerClipRect = recorder.getClipRect();
    recorder.setClipRect(getPaddingRect());
    recorder.pushTransformMatrix();
    const PointF origin = getEffectOrigin();
    recorder.translate(origin.x, origin.y);
    for (const ParticleEffectPtr& effect : m_effects)
        effect->render();
    recorder.popTransformMatrix();
    recorder.setClipRect(outerClipRect);
}
