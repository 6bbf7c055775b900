#pragma once

#include "client/game-objects/creature.h"
#include "client/game-objects/outfit.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <memory>
#include <string>

// Shows a creature figure in the interface: the outfit window, character and battle lists, portraits. It
// shows a creature the game has (`setCreature`) or builds one from an outfit (`setOutfit`). What it draws is
// a figure of its own that takes the shown creature's look, so nothing the widget does reaches a creature
// of the map, and the map's changes never run into the widget's drawing on its own task.
class UICreature : public UIWidget
{
public:
    // Null hides the figure and forgets the outfit.
    void setCreature(const CreaturePtr& creature);
    // With no creature a private one is made; the figure takes the widget's direction, then the outfit.
    void setOutfit(const Outfit& outfit);
    const CreaturePtr& getCreature() const { return m_creature; }
    // The widget becomes size × size at its top-left corner; 0 draws into the whole padding rectangle.
    void setCreatureSize(uint8_t size);
    uint8_t getCreatureSize() const { return m_creatureSize; }
    void setDirection(Mwk::Direction direction);
    // Invalid without a creature.
    Mwk::Direction getDirection() const;
    void setCenter(bool centered) { m_centered = centered; }
    bool isCentered() const { return m_centered; }
    void setAutoFit(bool autoFit) { m_autoFit = autoFit; }
    bool isAutoFit() const { return m_autoFit; }
    // The figure that is drawn; null without a creature.
    const CreaturePtr& getFigure() const { return m_figure; }

    void drawSelf(DrawPoolType pane) override;
    void setShader(const std::string& name) override;
    bool hasShader() const override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    // The figure's outfit, after making a figure of the default outfit when there is none.
    Outfit getOutfit();
    void makeFigure();

    std::string m_shaderName;
    CreaturePtr m_creature;
    CreaturePtr m_figure;
    uint8_t m_creatureSize{0};
    Mwk::Direction m_direction{Mwk::South};
    Outfit m_outfit;
    bool m_centered{true};
    bool m_autoFit{false};
};

using UICreaturePtr = std::shared_ptr<UICreature>;
