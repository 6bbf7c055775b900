#pragma once

#include "framework/geometry/size.h"

#include <cstdint>
#include <memory>
#include <string>

class BitmapFont;
class MWMLNode;

// The game client's tuning values (`g_gameConfig`): built-in defaults, overridden at start-up by the game
// setup document "/data/setup" and then by the [font] names of "config.ini". The map, the things and the
// protocol read them directly; scripts read a few, load the fonts and raise the last version the client
// will speak.
class GameConfig
{
public:
    // Reads "/data/setup"; a missing or malformed document logs one error and keeps what was read so far.
    void init();
    // Loads the five fonts the names give; a name of the form "file|size|stroke|colour" is imported as a
    // TrueType font first. A widget font becomes the default font of the widgets.
    void loadFonts();
    // Releases the five loaded fonts and nothing else.
    void terminate();

    uint8_t getSpriteSize() const { return m_spriteSize; }
    void setSpriteSize(uint8_t size) { m_spriteSize = size; }
    // The highest client and protocol version the game accepts; 1 until a script raises it, so that only
    // version 0 is accepted before.
    uint16_t getLastSupportedVersion() const { return m_lastSupportedVersion; }
    // Stored as given: the scripts know which versions their modules speak.
    void setLastSupportedVersion(uint16_t version) { m_lastSupportedVersion = version; }
    bool isStabilizeCameraOnWalk() const { return m_stabilizeCameraOnWalk; }
    void setStabilizeCameraOnWalk(bool stabilize) { m_stabilizeCameraOnWalk = stabilize; }
    bool isDrawingTyping() const { return m_drawTyping; }
    void setDrawingTyping(bool draw) { m_drawTyping = draw; }
    const std::string& getTypingIcon() const { return m_typingIcon; }

    Size getMapViewPort() const { return m_mapViewPort; }
    // The highest floor, at most 15: the tiles' coverage caches keep two bits per floor in 32-bit masks.
    uint8_t getMapMaxZ() const { return m_mapMaxZ; }
    uint8_t getMapSeaFloor() const { return m_mapSeaFloor; }
    // The first floor below the sea floor, unless the setup names another.
    uint8_t getMapUndergroundFloor() const { return m_mapUndergroundFloor; }
    uint8_t getMapAwareUndergroundFloorRange() const { return m_mapAwareUndergroundFloorRange; }
    bool isExtendedViewUI() const { return m_extendedViewUI; }

    // The cap of a tile's summed elevation, in pixels.
    uint8_t getTileMaxElevation() const { return m_tileMaxElevation; }
    uint8_t getTileMaxThings() const { return m_tileMaxThings; }
    uint8_t getTileTransparentFloorViewRange() const { return m_tileTransparentFloorViewRange; }

    bool isDrawingInformationByWidget() const { return m_drawInformationByWidget; }
    void setDrawingInformationByWidget(bool draw) { m_drawInformationByWidget = draw; }
    bool isForcingNewWalkingFormula() const { return m_forceNewWalkingFormula; }
    void setForceNewWalkingFormula(bool force) { m_forceNewWalkingFormula = force; }
    bool isAdjustCreatureInformationBasedCropSize() const { return m_adjustCreatureInformationBasedCropSize; }
    void setAdjustCreatureInformationBasedCropSize(bool adjust) { m_adjustCreatureInformationBasedCropSize = adjust; }
    bool isUseCropSizeForUIDraw() const { return m_useCropSizeForUIDraw; }
    void setUseCropSizeForUIDraw(bool use) { m_useCropSizeForUIDraw = use; }
    uint16_t getShieldBlinkTicks() const { return m_shieldBlinkTicks; }
    uint16_t getVolatileSquareDuration() const { return m_volatileSquareDuration; }
    double getCreatureDiagonalWalkSpeed() const { return m_creatureDiagonalWalkSpeed; }
    double getPlayerDiagonalWalkSpeed() const { return m_playerDiagonalWalkSpeed; }

    // Milliseconds per animation frame.
    uint16_t getInvisibleTicksPerFrame() const { return m_invisibleTicksPerFrame; }
    uint16_t getItemTicksPerFrame() const { return m_itemTicksPerFrame; }
    uint16_t getEffectTicksPerFrame() const { return m_effectTicksPerFrame; }
    uint16_t getMissileTicksPerFrame() const { return m_missileTicksPerFrame; }
    uint16_t getAnimatedTextDuration() const { return m_animatedTextDuration; }
    // How long a speech bubble stays: this many milliseconds per character, and never less than the minimum.
    uint16_t getStaticDurationPerCharacter() const { return m_staticDurationPerCharacter; }
    uint16_t getMinStaticTextDuration() const { return m_minStaticTextDuration; }

    const std::string& getCreatureNameFontName() const { return m_creatureNameFontName; }
    const std::string& getAnimatedTextFontName() const { return m_animatedTextFontName; }
    const std::string& getStaticTextFontName() const { return m_staticTextFontName; }
    const std::string& getWidgetTextFontName() const { return m_widgetTextFontName; }
    const std::string& getItemCountFontName() const { return m_itemCountFontName; }
    // Empty until loadFonts.
    const std::shared_ptr<BitmapFont>& getCreatureNameFont() const { return m_creatureNameFont; }
    const std::shared_ptr<BitmapFont>& getAnimatedTextFont() const { return m_animatedTextFont; }
    const std::shared_ptr<BitmapFont>& getStaticTextFont() const { return m_staticTextFont; }
    const std::shared_ptr<BitmapFont>& getWidgetTextFont() const { return m_widgetTextFont; }
    const std::shared_ptr<BitmapFont>& getItemCountFont() const { return m_itemCountFont; }

private:
    void readGame(const MWMLNode& node);
    void readMap(const MWMLNode& node);
    void readTile(const MWMLNode& node);
    void readCreature(const MWMLNode& node);
    void readPlayer(const MWMLNode& node);
    void readRender(const MWMLNode& node);
    void readFont(const MWMLNode& node);
    void applyConfigFonts();

    uint8_t m_spriteSize{32};
    uint16_t m_lastSupportedVersion{1};
    bool m_stabilizeCameraOnWalk{false};
    bool m_drawTyping{false};
    std::string m_typingIcon{"/images/game/console/typing"};

    Size m_mapViewPort{8, 6};
    uint8_t m_mapMaxZ{15};
    uint8_t m_mapSeaFloor{7};
    uint8_t m_mapUndergroundFloor{8};
    // Whether the setup named the underground floor, or it follows the sea floor.
    bool m_undergroundFloorGiven{false};
    uint8_t m_mapAwareUndergroundFloorRange{2};
    bool m_extendedViewUI{false};

    uint8_t m_tileMaxElevation{24};
    uint8_t m_tileMaxThings{10};
    uint8_t m_tileTransparentFloorViewRange{2};

    bool m_drawInformationByWidget{false};
    bool m_forceNewWalkingFormula{true};
    bool m_adjustCreatureInformationBasedCropSize{false};
    bool m_useCropSizeForUIDraw{true};
    uint16_t m_shieldBlinkTicks{500};
    uint16_t m_volatileSquareDuration{1000};
    double m_creatureDiagonalWalkSpeed{3.0};
    double m_playerDiagonalWalkSpeed{3.0};

    uint16_t m_invisibleTicksPerFrame{500};
    uint16_t m_itemTicksPerFrame{500};
    uint16_t m_effectTicksPerFrame{75};
    uint16_t m_missileTicksPerFrame{75};
    uint16_t m_animatedTextDuration{1000};
    uint16_t m_staticDurationPerCharacter{60};
    uint16_t m_minStaticTextDuration{3000};

    std::string m_creatureNameFontName{"sans-11px-rounded"};
    std::string m_animatedTextFontName{"sans-11px-rounded"};
    std::string m_staticTextFontName{"sans-11px-rounded"};
    std::string m_widgetTextFontName{"sans-11px-antialiased"};
    std::string m_itemCountFontName{"sans-8px-rounded"};
    std::shared_ptr<BitmapFont> m_creatureNameFont;
    std::shared_ptr<BitmapFont> m_animatedTextFont;
    std::shared_ptr<BitmapFont> m_staticTextFont;
    std::shared_ptr<BitmapFont> m_widgetTextFont;
    std::shared_ptr<BitmapFont> m_itemCountFont;
};

extern GameConfig g_gameConfig;
