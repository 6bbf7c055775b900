#pragma once

#include "client/game-objects/thing.h"
#include "framework/geometry/color.h"

#include <cstdint>
#include <memory>
#include <string>

class Item;
using ItemPtr = std::shared_ptr<Item>;

// A thing of the item category: what lies on the ground, in containers and in the inventory. It picks the
// sprite pattern that shows its count, fluid colour or wall hook, keeps its decay time and draws itself with
// its marked or highlighted overlay.
class Item : public Thing
{
public:
    // An item of that client id, or of id 0 when the id names no item type.
    static ItemPtr create(uint16_t id);
    // Every field copied; the copy shares the source's script fields and carries the same attachments in a
    // record of its own.
    ItemPtr clone() const;

    bool isItem() override { return true; }
    // Ids outside the loaded item types are stored as 0, which is never drawn.
    void setId(uint32_t id) override;
    // Null when the id is outside the loaded item types.
    ThingType* getThingType() const override;
    void onPositionChange(const Position& newPos, const Position& oldPos) override;
    // The item's own patterns and current phase; the pattern and phase arguments are not used.
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0,
                     int animationPhase = 0) override;
    // DrawThings in drawFlags draws the sprite; without it only the light is registered.
    void draw(const Point& dest, uint32_t drawFlags, LightView* lightView) override;
    // As draw, in that colour instead of the item's own: an interface widget tints what it shows without
    // changing the item, which the map or the inventory may hold too.
    void drawInColor(const Point& dest, uint32_t drawFlags, LightView* lightView, const Color& color);
    void drawLight(const Point& dest, LightView* lightView) override;

    // The stack count for a stackable type, else 1.
    uint16_t getCount() const;
    // The fluid of a splash or fluid container; other items answer 1 before client version 863 and 0 from it.
    uint16_t getSubType() const;
    uint16_t getCountOrSubType() const { return m_countOrSubType; }
    void setCount(uint16_t count);
    void setSubType(uint16_t subType);

    // Seconds left: frozen while not decaying, counted down on the frame clock while decaying.
    uint32_t getDurationTime() const;
    void setDurationTime(uint32_t seconds);
    // Stopping keeps what is left, rounded up to whole seconds.
    void setDecaying(bool decaying);
    bool isDecaying() const { return m_decaying; }

    uint32_t getCharges() const { return m_charges; }
    void setCharges(uint32_t charges) { m_charges = charges; }
    uint32_t getQuiverAmmoCount() const { return m_quiverAmmoCount; }
    void setQuiverAmmoCount(uint32_t count) { m_quiverAmmoCount = count; }
    uint8_t getTier() const { return m_tier; }
    void setTier(uint8_t tier) { m_tier = tier; }
    const std::string& getTooltip() const { return m_tooltip; }
    void setTooltip(const std::string& tooltip) { m_tooltip = tooltip; }
    // Empty without a type.
    std::string getName() const;

    // The tint the item is drawn in; the map's colouring sets it, white is none.
    void setColor(const Color& color) { m_color = color; }
    const Color& getColor() const { return m_color; }

    // The phase to draw now: the type's idle animator when it has one, else the frame clock, so that every
    // item of a type shows the same phase at the same time.
    int calculateAnimationPhase() const;
    // The sprite pattern for the count, the wall hook of the tile, the fluid or the map position.
    void updatePatterns();

protected:
    uint16_t m_countOrSubType{0};
    uint32_t m_durationTime{0};
    int64_t m_durationEnd{0};
    bool m_decaying{false};
    uint32_t m_charges{0};
    uint32_t m_quiverAmmoCount{0};
    uint8_t m_tier{0};
    Color m_color{Color::white};
    std::string m_tooltip;

private:
    void drawOverlay(ThingType& type, const Point& dest, int phase, bool drawThings);
    void setFluidPatterns(const ThingType& type);
    void setHookPatterns(const ThingType& type);
};
