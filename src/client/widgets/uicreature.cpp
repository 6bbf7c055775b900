/*
 * Keeps a private figure in step with a chosen creature or outfit and draws it inside the widget.
 * The outfit, direction and shader name are stored in the widget as well, so they can be given to
 * a figure made later. Styles go through the same setters as other callers, and drawing compares
 * the stored outfit with the figure's before showing it.
 */
#include "client/widgets/uicreature.h"

#include "framework/core/markup/mwmlnode.h"

void UICreature::makeFigure()
{
    m_figure = std::make_shared<Creature>();
    m_figure->setDirection(m_direction);
}

// Direction and outfit are taken at the time of the call; later changes of the creature show only
// after another call. The direction is stored before makeFigure, which reads it.
void UICreature::setCreature(const CreaturePtr& creature)
{
    m_creature = creature;
    if (!creature) {
        m_figure.reset();
        m_outfit = Outfit();
        return;
    }
    m_direction = creature->getDirection();
    m_outfit = creature->getOutfit();
    makeFigure();
    m_figure->setOutfit(m_outfit, false);
    m_figure->setShader(m_shaderName);
}

// With no figure yet, the new one also becomes m_creature, so getCreature and getFigure return the
// same object. With a creature already set, m_creature stays and only the figure changes its look.
void UICreature::setOutfit(const Outfit& outfit)
{
    m_outfit = outfit;
    if (!m_figure) {
        makeFigure();
        m_creature = m_figure;
    }
    m_figure->setDirection(m_direction);
    m_figure->setOutfit(outfit);
    m_figure->setShader(m_shaderName);
}

Outfit UICreature::getOutfit()
{
    if (!m_figure) setOutfit(Outfit());
    return m_figure->getOutfit();
}

void UICreature::setCreatureSize(uint8_t size)
{
    m_creatureSize = size;
    setRect(Rect(getPosition(), Size(size, size)));
}

void UICreature::setDirection(Mwk::Direction direction)
{
    m_direction = direction;
    if (m_figure) m_figure->setDirection(direction);
}

// The stored direction is still kept without a figure, ready for the next one.
Mwk::Direction UICreature::getDirection() const
{
    return m_figure ? m_figure->getDirection() : Mwk::InvalidDirection;
}

void UICreature::setShader(const std::string& name)
{
    m_shaderName = name;
    if (m_figure) m_figure->setShader(name);
}

bool UICreature::hasShader() const
{
    return m_figure && m_figure->hasShader();
}

void UICreature::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    UIWidget::drawSelf(pane);
    if (!m_figure) return;
    // The widget's outfit wins: a look given to the figure directly, through getFigure, is
    // replaced here.
    if (m_outfit != m_figure->getOutfit()) m_figure->setOutfit(m_outfit, false);
    const Outfit& shown = m_figure->getOutfit();
    // A creature outfit is empty when its id is 0, any other kind when its aux id is 0; then only
    // the base widget is seen.
    if ((shown.isCreature() ? shown.getId() : shown.getAuxId()) == 0) return;
    if (getImageColor() != m_figure->getStoredMarkedColor()) m_figure->setMarkedColor(getImageColor());
    m_figure->draw(getPaddingRect(), m_creatureSize, m_centered, m_autoFit);
}

void UICreature::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "creature-center") {
            m_centered = node->value<bool>();
        } else if (tag == "creature-auto-fit") {
            m_autoFit = node->value<bool>();
        } else if (tag == "creature-size") {
            setCreatureSize(static_cast<uint8_t>(node->value<int>()));
        } else if (tag == "outfit-id") {
            // Works on a copy and sets it back whole, so colours given by earlier keys survive.
            // The category goes with the id because drawSelf chooses by it which id to test.
            Outfit outfit = getOutfit();
            outfit.setCategory(ThingCategoryCreature);
            outfit.setId(static_cast<uint16_t>(node->value<int>()));
            setOutfit(outfit);
        } else if (tag == "outfit-head" || tag == "outfit-body" || tag == "outfit-legs" || tag == "outfit-feet") {
            const auto index = static_cast<uint8_t>(node->value<int>());
            Outfit outfit = getOutfit();
            if (tag == "outfit-head")
                outfit.setHead(index);
            else if (tag == "outfit-body")
                outfit.setBody(index);
            else if (tag == "outfit-legs")
                outfit.setLegs(index);
            else
                outfit.setFeet(index);
            setOutfit(outfit);
        } else if (tag == "outfit-direction") {
            m_direction = static_cast<Mwk::Direction>(static_cast<uint8_t>(node->value<int>()));
        }
    }
    UIWidget::onStyleApply(styleName, styleNode);
}
