/*
 * Fills the client's tuning values from the setup document. init() parses it and gives the root to
 * readKeys, which hands each known child tag to its reader; the section readers do the same one
 * level down, until a store() reader writes a single field. A key that the document lacks leaves
 * the field as it was, normally at its default. After the reading, the underground floor is
 * derived and the configured font names replace those of the document. Only names are set here, so
 * init() has to run before loadFonts() for them to count.
 */
#include "client/game/gameconfig.h"

#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/core/resources/resourcemanager.h"

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

GameConfig g_gameConfig;

namespace {

constexpr const char* kSetupFile = "/data/setup";
// Two bits per floor in the tiles' 32-bit coverage masks.
constexpr int kHighestFloor = 15;

using KeyReader = std::pair<std::string_view, std::function<void(const MWMLNode&)>>;

// Each child whose tag has a reader is read by it, in document order; other tags are not looked at.
void readKeys(const MWMLNode& node, const std::vector<KeyReader>& readers)
{
    for (const MWMLNodePtr& child : node.children()) {
        const std::string tag = child->tag();
        for (const auto& [key, read] : readers)
            if (tag == key) read(*child);
    }
}

// Integer keys keep the low bits that the field holds.
template <typename T> std::function<void(const MWMLNode&)> store(T& field)
{
    // The reader holds a reference to the field, not a copy, so it must not outlive the object
    // that owns the field. The lists built here are used up within the call that makes them.
    return [&field](const MWMLNode& node) {
        // Small integers are read as int and then cut down: 300 stored in a uint8_t field becomes
        // 44 (300 - 256). bool counts as integral in C++, so it is excluded by name and read as a
        // bool.
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
            field = static_cast<T>(node.value<int>());
        else
            field = node.value<T>();
    };
}

} // namespace

void GameConfig::init()
{
    // An exception from parsing or from any nested reader ends the whole reading, so keys after
    // the failing one are not reached. The steps below the catch still run.
    try {
        const MWMLDocumentPtr document = MWMLDocument::parse(g_resources.guessFilePath(kSetupFile, "mwml"));
        readKeys(*document, {{"game", [this](const MWMLNode& n) { readGame(n); }},
                             {"font", [this](const MWMLNode& n) { readFont(n); }}});
    } catch (const std::exception& e) {
        g_logger.error("Failed to read config mwml '{}': {}'", kSetupFile, e.what());
    }
    // The floors below the sea are the underground ones, whatever sea floor the setup moved.
    if (!m_undergroundFloorGiven) m_mapUndergroundFloor = static_cast<uint8_t>(m_mapSeaFloor + 1);
    // Outside the try block, so the configured fonts apply even when the setup document could not
    // be read, and last, so that they win over it.
    applyConfigFonts();
}

void GameConfig::readGame(const MWMLNode& node)
{
    readKeys(node, {{"sprite-size", store(m_spriteSize)},
                    {"draw-typing", store(m_drawTyping)},
                    {"typing-icon", store(m_typingIcon)},
                    {"map", [this](const MWMLNode& n) { readMap(n); }},
                    {"tile", [this](const MWMLNode& n) { readTile(n); }},
                    {"creature", [this](const MWMLNode& n) { readCreature(n); }},
                    {"player", [this](const MWMLNode& n) { readPlayer(n); }},
                    {"render", [this](const MWMLNode& n) { readRender(n); }}});
}

void GameConfig::readMap(const MWMLNode& node)
{
    const auto readMaxZ = [this](const MWMLNode& n) {
        const int maxZ = n.value<int>();
        // Checked as an int before it is narrowed; cast first, 256 would become 0 and pass as a
        // valid floor. Both 20 and -1 log the warning and end up as 15.
        if (maxZ > kHighestFloor || maxZ < 0) {
            g_logger.warning("{}: max-z {} is not a floor from 0 to {}; the map uses {} (set max-z to at most {})",
                             kSetupFile, maxZ, kHighestFloor, kHighestFloor, kHighestFloor);
            m_mapMaxZ = kHighestFloor;
            return;
        }
        m_mapMaxZ = static_cast<uint8_t>(maxZ);
    };
    const auto readUndergroundFloor = [this](const MWMLNode& n) {
        // store() builds a reader that is called on the spot. The flag is set only after it
        // returns, so if reading the value throws, init() still derives the floor from the sea
        // floor.
        store(m_mapUndergroundFloor)(n);
        m_undergroundFloorGiven = true;
    };
    readKeys(node, {{"viewport", store(m_mapViewPort)},
                    {"max-z", readMaxZ},
                    {"sea-floor", store(m_mapSeaFloor)},
                    {"underground-floor", readUndergroundFloor},
                    {"aware-underground-floor-range", store(m_mapAwareUndergroundFloorRange)},
                    {"extended-view-ui", store(m_extendedViewUI)}});
}

void GameConfig::readTile(const MWMLNode& node)
{
    readKeys(node, {{"max-elevation", store(m_tileMaxElevation)},
                    {"max-things", store(m_tileMaxThings)},
                    {"transparent-floor-view-range", store(m_tileTransparentFloorViewRange)}});
}

void GameConfig::readCreature(const MWMLNode& node)
{
    readKeys(node, {{"draw-information-by-widget-beta", store(m_drawInformationByWidget)},
                    {"force-new-walking-formula", store(m_forceNewWalkingFormula)},
                    {"adjust-creature-information-based-crop-size", store(m_adjustCreatureInformationBasedCropSize)},
                    {"use-crop-size-for-ui-draw", store(m_useCropSizeForUIDraw)},
                    {"shield-blink-ticks", store(m_shieldBlinkTicks)},
                    {"volatile-square-duration", store(m_volatileSquareDuration)},
                    {"diagonal-walk-speed", store(m_creatureDiagonalWalkSpeed)}});
}

void GameConfig::readPlayer(const MWMLNode& node)
{
    readKeys(node, {{"diagonal-walk-speed", store(m_playerDiagonalWalkSpeed)}});
}

void GameConfig::readRender(const MWMLNode& node)
{
    readKeys(node, {{"invisible-ticks-per-frame", store(m_invisibleTicksPerFrame)},
                    {"item-ticks-per-frame", store(m_itemTicksPerFrame)},
                    {"effect-ticks-per-frame", store(m_effectTicksPerFrame)},
                    {"missile-ticks-per-frame", store(m_missileTicksPerFrame)},
                    {"animated-text-duration", store(m_animatedTextDuration)},
                    {"static-duration-per-character", store(m_staticDurationPerCharacter)},
                    {"min-static-text-duration", store(m_minStaticTextDuration)}});
}

void GameConfig::readFont(const MWMLNode& node)
{
    readKeys(node, {{"creature-text", store(m_creatureNameFontName)},
                    {"animated-text", store(m_animatedTextFontName)},
                    {"static-text", store(m_staticTextFontName)},
                    {"widget", store(m_widgetTextFontName)},
                    {"item-count", store(m_itemCountFontName)}});
}

// An empty configured name means no override and keeps the name from the setup document or the
// default. The pairs hold pointers, so the assignment reaches the members although the list itself
// is a temporary copy.
void GameConfig::applyConfigFonts()
{
    const PublicConfig& config = g_configs.getPublicConfig();
    for (auto [name, override] :
         {std::pair{&m_creatureNameFontName, &config.creatureTextFont},
          std::pair{&m_animatedTextFontName, &config.animatedTextFont},
          std::pair{&m_staticTextFontName, &config.staticTextFont},
          std::pair{&m_widgetTextFontName, &config.widgetFont}, std::pair{&m_itemCountFontName, &config.itemCountFont}})
        if (!override->empty()) *name = *override;
}

// Drops only this object's share of each font; a font that others still hold stays alive. The font
// names are kept.
void GameConfig::terminate()
{
    m_creatureNameFont.reset();
    m_animatedTextFont.reset();
    m_staticTextFont.reset();
    m_widgetTextFont.reset();
    m_itemCountFont.reset();
}
