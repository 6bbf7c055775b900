#pragma once

#include "framework/geometry/point.h"
#include "framework/graphics/particles/declarations.h"
#include "framework/ui/uiwidget.h"

#include <string>
#include <vector>

// Shows running particle effects inside its rect, about an origin given as fractions of the rect.
class UIParticles : public UIWidget
{
public:
    ~UIParticles() override;

    void addEffect(const std::string& name);
    void setEffect(const std::string& name);
    void clearEffects();

    void setReferencePos(const PointF& fractions) { m_referencePos = fractions; }
    const PointF& getReferencePos() const { return m_referencePos; }
    const std::vector<ParticleEffectPtr>& getEffects() const { return m_effects; }
    // Both fractions negative put it at the rect's centre.
    PointF getEffectOrigin() const;

    void drawSelf(DrawPoolType pane) override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    void removeStyleEffects();

    std::vector<ParticleEffectPtr> m_effects;
    // The part of m_effects that the last style with "effect" keys made: a style applied again replaces
    // them instead of running them twice.
    std::vector<ParticleEffectPtr> m_styleEffects;
    PointF m_referencePos{-1.0f, -1.0f};
};
