/*
 * Turns a sprite id into a texture once, when the id is set by call or by style, and draws that
 * texture from then on. drawSelf repeats the widget's drawing steps itself so that the sprite
 * lands between the background image and the border, icon and text.
 */
#include "client/widgets/uisprite.h"

#include "client/things/spritemanager.h"
#include "client/widgets/backgroundopacity.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/textures/texture.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"

#include <memory>

UISprite::~UISprite() = default;

void UISprite::setSpriteId(int id)
{
    if (!g_sprites.isLoaded()) return;
    m_spriteId = static_cast<uint16_t>(id);
    // The old texture goes before the lookup, so a failed one leaves no image while getSpriteId()
    // already returns the new id. Id 0 ends here as the cleared state.
    m_texture.reset();
    if (m_spriteId == 0) return;
    bool loading = false;
    const ImagePtr image = g_sprites.getSpriteImage(m_spriteId, loading);
    if (!image) return;
    m_texture = std::make_shared<Texture>(image, false, false);
    m_texture->allowAtlasCache();
}

void UISprite::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    // The base class reads its own tags first; the loop then picks out the sprite's tags in
    // document order, so the last of a repeated tag wins.
    UIWidget::onStyleApply(styleName, styleNode);
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "sprite-id")
            setSpriteId(node->value<int>());
        else if (tag == "sprite-visible")
            m_spriteVisible = node->value<bool>();
        else if (tag == "sprite-color")
            setSpriteColor(node->value<Color>());
    }
}

void UISprite::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    const Rect& rect = getRect();
    if (getBackgroundColor().a() > kInvisibleOpacity) drawBackground(rect);
    drawImage(rect);
    if (m_spriteVisible && m_texture)
        g_ui.getDrawRecorder().addTexturedRect(getPaddingRect(), m_texture, Rect(Point(0, 0), m_texture->getSize()),
                                               m_spriteColor);
    drawBorder(rect);
    drawIcon(rect);
    drawText(rect);
}
