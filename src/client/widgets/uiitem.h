#pragma once

#include "client/game-objects/item.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <memory>
#include <string>

// Shows one item in the interface (inventory slots, container cells, shop and loot lists), scaled into the
// padding rectangle, with its stack count, remaining duration and charges in small text. Scripts hear
// "onItemChange" when the item, its id or its count is set.
class UIItem : public UIWidget
{
public:
    UIItem();
    ~UIItem() override;

    // 0 drops the item; otherwise the held item takes the id, or a new one is made.
    void setItemId(int id);
    void clearItem() { setItemId(0); }
    // The item may be one the map or the inventory holds: the widget never changes it while drawing.
    void setItem(const ItemPtr& item);
    void setItemCount(int count);
    void setItemSubType(int subType);
    // Clamped to 0-255.
    void setTier(int tier);
    void setItemVisible(bool visible) { m_itemVisible = visible; }
    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void setShowCount(bool show) { m_showCount = show; }
    // Above 0 it is shown instead of the item's own count.
    void setDisplayCount(int count) { m_displayCount = count; }
    void setShowDuration(bool show);
    void setShowCharges(bool show);
    void setFixedItemSize(bool fixed);
    // 1 mirrors the picture horizontally.
    void setFlipDirection(uint8_t direction);
    void setMirrorHorizontal(bool mirror) { setFlipDirection(mirror ? 1 : 0); }

    int getItemId() const { return m_item ? static_cast<int>(m_item->getId()) : 0; }
    int getItemCount() const { return m_item ? m_item->getCount() : 0; }
    int getItemSubType() const { return m_item ? m_item->getSubType() : 0; }
    int getItemCountOrSubType() const { return m_item ? m_item->getCountOrSubType() : 0; }
    const ItemPtr& getItem() const { return m_item; }
    bool isVirtual() const { return m_virtual; }
    bool isItemVisible() const { return m_itemVisible; }
    uint8_t getFlipDirection() const { return m_flipDirection; }
    // Stored for scripts and styles; the drawing does not read them.
    bool isShowingId() const { return m_showId; }
    bool isFixedItemSize() const { return m_fixedItemSize; }

    // The count as shown: the number below 1,000, "1,234" below 10,000, then thousands as "12K".
    static std::string formatCount(int count);
    // Seconds as shown: "59s", "1m00", "1h00m".
    static std::string formatDuration(uint32_t seconds);

    void drawSelf(DrawPoolType pane) override;
    void setShader(const std::string& name) override;
    bool hasShader() const override;
    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;

private:
    void drawItem();
    void drawTexts();
    // The count to show, 0 for none.
    int shownCount() const;
    void drawOverlayText(CachedText& text, const std::string& content, const Rect& rect, const Color& color);

    std::string m_shaderName;
    ItemPtr m_item;
    bool m_virtual{false};
    bool m_showId{false};
    bool m_itemVisible{true};
    bool m_fixedItemSize{false};
    bool m_showCount{true};
    bool m_showDuration{false};
    bool m_showCharges{false};
    int m_displayCount{0};
    uint8_t m_flipDirection{0};
    // Laid out again only when their text or font changes.
    CachedText m_countText;
    // The count the text shows; 0 before the first, since a shown count is at least 1.
    int m_countTextValue{0};
    CachedText m_durationText;
    CachedText m_chargesText;
};

using UIItemPtr = std::shared_ptr<UIItem>;
