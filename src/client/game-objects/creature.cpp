/*
 * Keeps a creature's attributes, look and overhead images, and passes changes on to the scripts.
 * Values are stored before the Lua field is called, so a handler that queries the creature reads
 * the new state. The look hangs on m_outfit: setOutfit stores it, getThingType resolves it to a
 * thing type, and transforming effects swap it through setOutfit and put the saved one back on
 * detach. Work handed to the dispatcher captures a shared pointer, which keeps the creature alive
 * until it has run.
 */
#include "client/game-objects/creature.h"

#include "client/game-objects/attachedeffect.h"
#include "client/game-objects/paperdoll.h"
#include "client/game-objects/statictext.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/luavaluecasts_game.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "client/things/thingtypemanager.h"
#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/stats/stats.h"
#include "framework/ui/uiwidget.h"

namespace {

// Alignment values of the name and of the icon counts.
constexpr auto kNameAlign = static_cast<Fw::AlignmentFlag>(20);
constexpr auto kIconCountAlign = static_cast<Fw::AlignmentFlag>(48);

// The name's colour by health, from the healthiest band down.
Color healthColor(uint8_t percent)
{
    struct Band
    {
        uint8_t from;
        uint8_t r, g, b;
    };
    // The lower bounds must stay in descending order, because the first one reached wins: 92
    // misses 93 and takes the band from 61. The last band starts at 0 and catches whatever is
    // left.
    static constexpr Band kBands[] = {{93, 0, 188, 0},   {61, 80, 161, 80}, {31, 161, 161, 0},
                                      {9, 191, 10, 10},  {4, 145, 15, 15},  {0, 133, 12, 12}};
    for (const Band& band : kBands)
        if (percent >= band.from) return Color(band.r, band.g, band.b, 255);
    return Color::white;
}

bool isCreatureOrMissile(const ThingType* type)
{
    // A missing type counts as neither, so callers can pass the result of a lookup unchecked.
    return type && (type->getCategory() == ThingCategoryCreature || type->getCategory() == ThingCategoryMissile);
}

// Stores the value; false when it was the value already.
template <typename T> bool change(T& field, T value)
{
    if (field == value) return false;
    field = value;
    return true;
}

// An image of the information overlay with the part of it that is drawn.
void setImage(TexturePtr& texture, Rect& clipField, const std::string& path, const Rect& clip)
{
    texture = g_textures.getTexture(path);
    clipField = clip;
}

} // namespace

CreatureIcons::CreatureIcons()
{
    countText.setFont(g_gameConfig.getStaticTextFont());
    countText.setAlign(kIconCountAlign);
}

Creature::Creature()
{
    // Paired with removeCreature in the destructor; an extra or missing call on either side would
    // skew the statistics.
    g_stats.addCreature();
    m_nameText.setFont(g_gameConfig.getCreatureNameFont());
    m_nameText.setAlign(kNameAlign);
}

Creature::~Creature()
{
    // No shared pointer holds the creature any more, so the map's table is told directly.
    if (m_widgetInformation && !m_widgetInformation->isDestroyed())
        g_map.removeAttachedWidgetFromObject(m_widgetInformation);
    // Freed mid-step, once its tile's list let go of it.
    setWalkingTile(nullptr);
    g_stats.removeCreature();
}

ThingType* Creature::getThingType() const
{
    // Before its first outfit a creature has no look, and asking the registry would log a fault at every query.
    if (m_outfit.isInvalid()) return nullptr;
    // A creature look is numbered by the outfit's id, every other look by its aux id, so id and
    // category must be read from the same outfit.
    const uint16_t id = m_outfit.isCreature() ? m_outfit.getId() : m_outfit.getAuxId();
    return g_things.getRawThingType(id, m_outfit.getCategory());
}

void Creature::onPositionChange(const Position& newPos, const Position& oldPos)
{
    callLuaField("onPositionChange", newPos, oldPos);
}

void Creature::setName(const std::string& name)
{
    if (name == m_nameText.getText()) return;
    // A real copy, not a reference: the name lives only in the cached text, which the next line
    // overwrites.
    const std::string oldName = m_nameText.getText();
    m_nameText.setText(name);
    callLuaField("onChangeName", name, oldName);
}

void Creature::setHealthPercent(uint8_t percent)
{
    // Health starts at 101, so a first report of 100 still counts as a change and sets the colour.
    // A repeated 0 stops here and does not announce the death twice.
    if (percent == m_healthPercent) return;
    m_informationColor = healthColor(percent);
    const uint8_t oldPercent = m_healthPercent;
    m_healthPercent = percent;
    callLuaField("onHealthPercentChange", percent, oldPercent);
    if (percent == 0) onDeath();
}

void Creature::setSkull(uint8_t skull)
{
    if (change(m_skull, skull)) callLuaField("onSkullChange", skull);
}

void Creature::setShield(uint8_t shield)
{
    if (change(m_shield, shield)) callLuaField("onShieldChange", shield);
}

void Creature::setEmblem(uint8_t emblem)
{
    if (change(m_emblem, emblem)) callLuaField("onEmblemChange", emblem);
}

void Creature::setType(uint8_t type)
{
    if (change(m_type, type)) callLuaField("onTypeChange", type);
}

void Creature::setIcon(uint8_t icon)
{
    if (change(m_icon, icon)) callLuaField("onIconChange", icon);
}

CreatureIcons& Creature::icons()
{
    if (!m_icons) m_icons = std::make_unique<CreatureIcons>();
    return *m_icons;
}

void Creature::setIcons(const std::vector<CreatureIcons::Entry>& list)
{
    CreatureIcons& record = icons();
    // Cleared before the events go out, so that images a handler registers through setIconsTexture
    // for the new list are kept.
    record.textures.clear();
    record.icons = list;
    for (const auto& [icon, category, count] : list)
        callLuaField("onIconsChange", icon, category, count);
}

std::vector<CreatureIcons::Entry> Creature::getIcons() const
{
    // Asking does not create the record, so a creature that never had icons stays without one.
    return m_icons ? m_icons->icons : std::vector<CreatureIcons::Entry>{};
}

void Creature::setBaseSpeed(uint16_t baseSpeed)
{
    if (baseSpeed == m_baseSpeed) return;
    const uint16_t oldSpeed = m_baseSpeed;
    m_baseSpeed = baseSpeed;
    callLuaField("onBaseSpeedChange", baseSpeed, oldSpeed);
}

void Creature::setOutfit(const Outfit& outfit, bool fireEvent)
{
    if (outfit == m_outfit) return;

    Outfit newOutfit = outfit;
    if (newOutfit.isInvalid())
        newOutfit.setCategory(newOutfit.getAuxId() == 0 ? ThingCategoryCreature : ThingCategoryItem);

    const Outfit oldOutfit = m_outfit;
    // Stored before the check because getThingType reads m_outfit; a look without a type is
    // replaced by the old outfit below.
    m_outfit = newOutfit;
    m_patternZ = 0;
    m_exactSize.store(0, std::memory_order_relaxed);
    // Legs that are being animated in place keep their phase; otherwise the new look starts from
    // the standing frame.
    if (m_walkingAnimationSpeed == 0) m_walkAnimationPhase = 0;

    const ThingType* type = getThingType();
    if (!type) {
        g_logger.error("Creature::setOutfit - Invalid thing type for creature {}.", m_creatureId);
        m_outfit = oldOutfit;
        return;
    }
    m_id = type->getId();
    // Pattern 1 is the mounted variant. A type with a single z pattern gives min(1, 0) = 0 and
    // stays on its only one; with two or more the result is 1.
    if (m_outfit.hasMount()) m_patternZ = static_cast<uint8_t>(std::min(1, type->getNumPatternZ() - 1));
    updateExactSize();

    if (g_game.getFeature(Mwk::GameWingsAurasEffectsShader)) {
        m_outfit.setWings(0);
        m_outfit.setAura(0);
        m_outfit.setEffect(0);
        m_outfit.setShader("Outfit - Default");
    }

    // The tile's choice was made with the old look, so it is made again; a creature on no tile
    // skips this.
    if (const TilePtr tile = getTile()) tile->chooseHighlightedThing(TileSelectType::FILTERED);
    if (fireEvent) callLuaField("onOutfitChange", m_outfit, oldOutfit);
}

void Creature::setDirection(Mwk::Direction direction)
{
    if (direction >= Mwk::InvalidDirection) return;
    m_direction = direction;
    // m_direction keeps the diagonal while the drawn pattern falls back to a side view: for
    // NorthEast, m_direction is NorthEast and m_patternX is East.
    switch (direction) {
    case Mwk::NorthEast:
    case Mwk::SouthEast:
        m_patternX = Mwk::East;
        break;
    case Mwk::SouthWest:
    case Mwk::NorthWest:
        m_patternX = Mwk::West;
        break;
    default:
        m_patternX = direction;
        break;
    }
    // Attached looks get the reduced direction, so they face the same way as the drawn body.
    // Effects with other categories of look are not turned.
    for (const AttachedEffectPtr& effect : getAttachedEffects())
        if (isCreatureOrMissile(effect->getThingType())) effect->setDirection(static_cast<Mwk::Direction>(m_patternX));
    for (const PaperdollPtr& paperdoll : m_paperdolls)
        if (paperdoll->getThingType()) paperdoll->setDirection(m_patternX);
}

void Creature::setCovered(bool covered)
{
    if (covered == m_covered) return;
    m_covered = covered;
    // The value is captured, not read later: two changes in one pass yield two events, each with
    // its own new and old value. The old one is simply the opposite, since equal values returned
    // above.
    g_dispatcher.addEvent([self = asCreature(), covered] { self->callLuaField("onCovered", covered, !covered); });
}

void Creature::setBounce(uint8_t minHeight, uint8_t height, uint16_t speed)
{
    m_bounce.minHeight = minHeight;
    m_bounce.height = height;
    m_bounce.speed = speed;
    m_bounce.timer.restart();
}

void Creature::setMountShader(const std::string& name)
{
    // Reset first, so that both an empty name and a failed lookup leave the mount without a
    // shader.
    m_mountShaderId = 0;
    if (name.empty()) return;
    if (const PainterShaderProgramPtr program = g_shaders.getShader(name)) m_mountShaderId = program->getId();
}

void Creature::onCreate()
{
    callLuaField("onCreate");
}

void Creature::onDeath()
{
    callLuaField("onDeath");
}

void Creature::setSkullTexture(const std::string& path, const Rect& clip)
{
    setImage(m_skullTexture, m_skullClip, path, clip);
}

void Creature::setShieldTexture(const std::string& path, const Rect& clip)
{
    setImage(m_shieldTexture, m_shieldClip, path, clip);
    // A new image is shown at once, even if the previous one was hidden at that moment.
    m_showShieldTexture = true;
    m_shieldBlink = false;
}

void Creature::setEmblemTexture(const std::string& path, const Rect& clip)
{
    setImage(m_emblemTexture, m_emblemClip, path, clip);
}

void Creature::setTypeTexture(const std::string& path, const Rect& clip)
{
    setImage(m_typeTexture, m_typeClip, path, clip);
}

void Creature::setIconTexture(const std::string& path, const Rect& clip)
{
    setImage(m_iconTexture, m_iconClip, path, clip);
}

void Creature::setIconsTexture(const std::string& path, const Rect& clip, uint16_t count)
{
    // Images add up in call order until the next setIcons empties the list.
    icons().textures.push_back({g_textures.getTexture(path), clip, count});
}

void Creature::setTypingIconTexture(const std::string& path)
{
    m_typingIconTexture = g_textures.getTexture(path);
}

TexturePtr Creature::getTypingIconTexture() const
{
    if (m_typingIconTexture) return m_typingIconTexture;
    const std::string& path = g_gameConfig.getTypingIcon();
    return path.empty() ? nullptr : g_textures.getTexture(path);
}

void Creature::addTimedSquare(uint8_t color)
{
    m_showTimedSquare = true;
    m_timedSquareColor = Color::from8bit(color != 0 ? color : 1);
    g_dispatcher.scheduleEvent([self = asCreature()] { self->removeTimedSquare(); },
                               g_gameConfig.getVolatileSquareDuration());
}

void Creature::showStaticSquare(const Color& color)
{
    m_showStaticSquare = true;
    m_staticSquareColor = color;
}

void Creature::setText(const std::string& text, const Color& color)
{
    // Made on the first text and kept from then on; clearText only empties it, so getText answers
    // with an empty string before the first text and after clearing alike.
    if (!m_text) m_text = std::make_shared<StaticText>();
    m_text->setText(text);
    m_text->setColor(color);
}

std::string Creature::getText() const
{
    return m_text ? m_text->getText() : std::string();
}

void Creature::setWidgetInformation(const UIWidgetPtr& widget)
{
    // Without this, setting the same widget again would take it off the map's table and hang it up
    // anew.
    if (widget == m_widgetInformation) return;
    // The shared pointer can outlast the widget's destruction, so a destroyed widget is not passed
    // to the map.
    if (m_widgetInformation && !m_widgetInformation->isDestroyed())
        g_map.removeAttachedWidgetFromObject(m_widgetInformation);
    m_widgetInformation = widget;
    // Null only releases the previous widget.
    if (!widget) return;
    widget->setDraggable(false);
    g_map.addAttachedWidgetToObject(widget, asCreature());
}

bool Creature::canShoot(int distance)
{
    const TilePtr tile = getTile();
    return tile && tile->canShoot(distance);
}

void Creature::sendTyping()
{
    g_game.sendTyping(m_typing != 0);
}

void Creature::onStartAttachEffect(const AttachedEffectPtr& effect)
{
    if (effect->isDisablingWalkAnimation()) setDisableWalkAnimation(true);
    if (isCreatureOrMissile(effect->getThingType())) effect->setDirection(m_direction);
}

void Creature::onDispatcherAttachEffect(const AttachedEffectPtr& effect)
{
    const ThingType* type = effect->getThingType();
    // One transformation at a time: while a temporary outfit is worn, a further transforming
    // effect neither changes the look nor saves one, so a temporary outfit is not stored as the
    // one to return to.
    if (!effect->isTransform() || !type || m_outfit.isTemp()) return;
    effect->savedOutfit() = m_outfit;
    // Starting from a copy carries over the fields not set below.
    Outfit outfit = m_outfit;
    outfit.setTemp(true);
    outfit.setCategory(type->getCategory());
    // The type's id goes into the field getThingType will read for that category; in the other one
    // the lookup would miss the effect's look.
    if (type->getCategory() == ThingCategoryCreature)
        outfit.setId(type->getId());
    else
        outfit.setAuxId(type->getId());
    setOutfit(outfit, true);
}

void Creature::onStartDetachEffect(const AttachedEffectPtr& effect)
{
    // The check against 0 keeps the unsigned counter from wrapping to 255, which would leave the
    // walk animation disabled.
    if (effect->isDisablingWalkAnimation() && m_disableWalkAnimation > 0) --m_disableWalkAnimation;
    // An effect with no valid saved outfit has nothing to restore. The saved outfit was not
    // temporary, so putting it back lets a later effect transform the creature again.
    if (effect->isTransform() && !effect->savedOutfit().isInvalid()) setOutfit(effect->savedOutfit(), true);
}
