#pragma once

#include "framework/geometry/color.h"
#include "framework/graphics/declarations.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <string>

// One image of the game's sprite store, chosen by id, stretched over the padding rectangle and tinted.
// Changes show at the next drawing: nothing here asks for a repaint.
class UISprite : public UIWidget
{
public:
    ~UISprite() override;

    // Nothing changes while no sprite source is loaded; an id the store cannot deliver leaves no image.
    void setSpriteId(int id);
    void clearSprite() { setSpriteId(0); }
    uint16_t getSpriteId() const { return m_spriteId; }
    bool hasSprite() const { return m_texture != nullptr; }
    void setSpriteColor(const Color& color) { m_spriteColor = color; }
    const Color& getSpriteColor() const { return m_spriteColor; }
    bool isSpriteVisible() const { return m_spriteVisible; }

    void drawSelf(DrawPoolType pane) override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    TexturePtr m_texture;
    uint16_t m_spriteId{0};
    Color m_spriteColor{Color::white};
    bool m_spriteVisible{true};
};
