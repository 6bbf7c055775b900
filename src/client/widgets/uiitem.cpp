/*
 * Draws one item inside a widget, with small texts over it. Setters store state or pass it on to
 * the held item, and drawSelf turns the current state into draw calls, in the foreground pool
 * only. There drawItem renders the item into a square frame buffer and scales that into the
 * padding rectangle, then drawTexts adds count, duration and charges. Both use m_item without a
 * check of their own, so they may run only after drawSelf has found an item.
 */
#include "client/widgets/uiitem.h"

#include "client/game/gameconfig.h"
#include "client/map/tileflags.h"
#include "client/widgets/framedthing.h"
#include "framework/core/markup/mwmlexception.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace {
// Light grey (0.749 of full on each channel).
const Color kItemCountColor(0xbf, 0xbf, 0xbf, 0xff);
} // namespace

UIItem::UIItem()
{
    setDraggable(true);
}

UIItem::~UIItem() = default;

void UIItem::setItemId(int id)
{
    // A display count belongs to the item it was set for; left in place it would hide the new
    // item's own count.
    m_displayCount = 0;
    if (id == 0) {
        m_item.reset();
    } else {
        // Made with id 0 first: ids past 16 bits are refused by the item, not cut down to another item's id.
        if (!m_item) m_item = Item::create(0);
        m_item->setId(static_cast<uint32_t>(id));
        // The item may be new, so it gets the shader name stored earlier by setShader.
        m_item->setShader(m_shaderName);
    }
    callLuaField("onItemChange");
}

void UIItem::setItem(const ItemPtr& item)
{
    m_item = item;
    m_displayCount = 0;
    callLuaField("onItemChange");
}

void UIItem::setItemCount(int count)
{
    if (m_item) m_item->setCount(static_cast<uint16_t>(count));
    callLuaField("onItemChange");
}

void UIItem::setItemSubType(int subType)
{
    if (m_item) m_item->setSubType(static_cast<uint16_t>(subType));
    callLuaField("onItemChange");
}

void UIItem::setTier(int tier)
{
    if (!m_item) return;
    // Clamped before the cast, which would otherwise wrap: 300 becomes 255 here, not 44.
    m_item->setTier(static_cast<uint8_t>(std::clamp(tier, 0, 255)));
    repaint();
}

void UIItem::setShowDuration(bool show)
{
    m_showDuration = show;
    repaint();
}

void UIItem::setShowCharges(bool show)
{
    m_showCharges = show;
    repaint();
}

void UIItem::setFixedItemSize(bool fixed)
{
    m_fixedItemSize = fixed;
    repaint();
}

void UIItem::setFlipDirection(uint8_t direction)
{
    m_flipDirection = direction;
    repaint();
}

void UIItem::setShader(const std::string& name)
{
    // Kept even with no item held, so that an item made later by setItemId still gets the shader.
    m_shaderName = name;
    if (m_item) m_item->setShader(name);
}

// Answers for the held item: with none it is false, even when a shader name is stored.
bool UIItem::hasShader() const
{
    return m_item && m_item->hasShader();
}

std::string UIItem::formatCount(int count)
{
    if (count < 1000) return fmt::format("{}", count);
    // The remainder is padded to three digits, so 1005 gives "1,005" and not "1,5". From 10,000 on
    // the division drops the rest: 12,999 gives "12K".
    if (count < 10000) return fmt::format("{},{:03d}", count / 1000, count % 1000);
    return fmt::format("{}K", count / 1000);
}

std::string UIItem::formatDuration(uint32_t seconds)
{
    // The minutes come from what is left after whole hours: 3725 seconds leave 125, which is 2
    // minutes, so the text is "1h02m" and the last 5 seconds are dropped.
    if (seconds >= 3600) return fmt::format("{}h{:02}m", seconds / 3600, seconds % 3600 / 60);
    if (seconds < 60) return fmt::format("{}s", seconds);
    return fmt::format("{}m{:02}", seconds / 60, seconds % 60);
}

void UIItem::drawSelf(DrawPoolType pane)
{
    if (pane != DrawPoolType::FOREGROUND) return;
    // Drawn from back to front: the border, the icon and the widget's own text come last and so
    // lie over the item and its counts.
    if (getBackgroundColor().a() > kShownBackgroundAlpha) drawBackground(getRect());
    drawImage(getRect());
    if (m_itemVisible && m_item) {
        drawItem();
        drawTexts();
    }
    drawBorder(getRect());
    drawIcon(getRect());
    drawText(getRect());
}

void UIItem::drawItem()
{
    Item& item = *m_item;
    const int size = framedThingSize(item);
    // What is drawn from here to releaseFrameBuffer goes into the buffer, so the whole item,
    // whatever its parts, is scaled and flipped as one picture.
    g_drawPool.bindFrameBuffer(Size(size, size), Color::white);
    item.drawInColor(framedThingOrigin(item, size), DrawThings, nullptr, getColor());

    // A picture larger than the rectangle is shrunk into the largest centred square that fits.
    Rect dest = getPaddingRect();
    // Including size in the minimum keeps small pictures at their own size. A 64 pixel picture in
    // a 40 by 32 rectangle gets side 32 and starts 4 pixels from the left; a 32 pixel one in 64 by
    // 64 stays 32 and starts 16 pixels in on both axes.
    const int side = std::min({dest.width(), dest.height(), size});
    if (side < dest.width() || side < dest.height())
        dest = Rect(dest.left() + (dest.width() - side) / 2, dest.top() + (dest.height() - side) / 2, side, side);
    g_drawPool.releaseFrameBuffer(dest, m_flipDirection);
}

// The first source that has a number wins: the display count, then a quiver's ammunition, then the
// stack. Ammunition is capped at the largest int, since a cast of a higher value could turn
// negative.
int UIItem::shownCount() const
{
    if (m_displayCount > 0) return m_displayCount;
    if (const uint32_t ammo = m_item->getQuiverAmmoCount(); ammo != 0)
        return static_cast<int>(std::min<uint32_t>(ammo, std::numeric_limits<int>::max()));
    return m_item->isStackable() ? m_item->getCount() : 0;
}

void UIItem::drawTexts()
{
    BitmapFontPtr font = g_gameConfig.getItemCountFont();
    if (!font) font = getTextFont();
    if (!font) return;
    const Rect& rect = getRect();

    const int count = shownCount();
    // A display count shows from 1 up, but the item's own count only from 2, so a single item
    // carries no number.
    if (m_showCount && (m_displayCount > 0 ? count >= 1 : count > 1)) {
        m_countText.setFont(font);
        m_countText.setAlign(Fw::AlignBottomRight);
        // Formatted again only when the count changes: most frames show the counts of the last one.
        if (count != m_countTextValue) {
            m_countTextValue = count;
            m_countText.setText(formatCount(count));
        }
        m_countText.draw(rect, kItemCountColor);
    }
    if (m_showDuration) {
        if (const uint32_t seconds = m_item->getDurationTime(); seconds != 0) {
            m_durationText.setFont(font);
            m_durationText.setAlign(Fw::AlignBottomLeft);
            drawOverlayText(m_durationText, formatDuration(seconds), rect, Color::white);
        }
    }
    if (m_showCharges && m_item->getCharges() != 0) {
        m_chargesText.setFont(font);
        m_chargesText.setAlign(Fw::AlignTopLeft);
        Rect moved = rect;
        moved.translate(2, 2);
        drawOverlayText(m_chargesText, fmt::format("{}", m_item->getCharges()), moved, Color::white);
    }
}

void UIItem::drawOverlayText(CachedText& text, const std::string& content, const Rect& rect, const Color& color)
{
    text.setText(content);
    text.draw(rect, color);
}

void UIItem::onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode)
{
    // Children are applied in the order written. On a widget without an item, an item-count that
    // stands before item-id finds nothing to set and is lost.
    for (const MWMLNodePtr& node : styleNode->children()) {
        const std::string tag = node->tag();
        if (tag == "item-id")
            setItemId(node->value<int>());
        else if (tag == "item-count")
            setItemCount(node->value<int>());
        else if (tag == "item-visible")
            setItemVisible(node->value<bool>());
        else if (tag == "virtual")
            setVirtual(node->value<bool>());
        else if (tag == "show-id")
            m_showId = node->value<bool>();
        else if (tag == "always-show-count")
            setShowCount(node->value<bool>());
        else if (tag == "flip-direction") {
            // Read as a wider number first, so that 256 is refused with an error instead of
            // wrapping to 0.
            const unsigned direction = node->value<unsigned>();
            if (direction > 255)
                throw MWMLException(*node, fmt::format("failed to cast node value '{}' to type 'uint8_t'", direction));
            setFlipDirection(static_cast<uint8_t>(direction));
        }
    }
    UIWidget::onStyleApply(styleName, styleNode);
}
