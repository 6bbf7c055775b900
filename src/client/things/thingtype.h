#pragma once

#include "client/game-objects/light.h"
#include "client/things/declarations.h"
#include "client/things/marketdata.h"
#include "client/things/phasetexture.h"
#include "client/things/thingattr.h"
#include "client/things/thingcategory.h"
#include "framework/core/clock.h"
#include "framework/core/resources/declarations.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/luaengine/luaobject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Animator;
class MWMLNode;
class DrawPool;
class LightView;
class ThingTypeDrawObserver;

namespace marlwick::protobuf::appearances {
class Appearance;
class AppearanceFlags;
class AppearanceFlagMarket;
} // namespace marlwick::protobuf::appearances

// The shared description of one kind of thing the map shows (an item, a creature outfit, an effect or a
// missile): its sprite layout, its property bits with their payloads and the textures drawn from its sprites.
// The asset loaders fill it once; afterwards only the texture cache changes. A default-made type is the null
// type, which answers every getter with its initial values.
class ThingType : public LuaObject
{
public:
    ThingType();
    ~ThingType() override;
    ThingType(const ThingType&) = delete;
    ThingType& operator=(const ThingType&) = delete;

    // Reads one record of the thing-type file into this fresh type; a corrupt record throws stdext::exception.
    void unserialize(uint16_t clientId, ThingCategory category, const FileStreamPtr& fin);

    uint16_t getId() const { return m_id; }
    ThingCategory getCategory() const { return m_category; }
    bool isNull() const { return m_null; }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    uint8_t getRealSize() const { return m_realSize; }
    const Point& getDisplacement() const { return m_displacement; }
    int getDisplacementX() const { return m_displacement.x; }
    int getDisplacementY() const { return m_displacement.y; }
    uint8_t getLayers() const { return m_layers; }
    uint8_t getNumPatternX() const { return m_numPatternX; }
    uint8_t getNumPatternY() const { return m_numPatternY; }
    uint8_t getNumPatternZ() const { return m_numPatternZ; }
    // The moving animation's phases when the type has one, else every phase of the type.
    int getAnimationPhases() const;
    // The idle animation's phases; without an idle animator, what the moving one leaves of the total; 0
    // without either.
    int getIdleAnimationPhases() const;
    // The moving and the idle frame group's animators; null for a group without one.
    Animator* getAnimator() const { return m_animator.get(); }
    Animator* getIdleAnimator() const { return m_idleAnimator.get(); }
    uint16_t getGroundSpeed() const { return m_groundSpeed; }
    uint16_t getMaxTextLength() const { return m_maxTextLength; }
    uint16_t getClassification() const { return m_classification; }
    const Light& getLight() const { return m_light; }
    uint8_t getMinimapColor() const { return m_minimapColor; }
    uint8_t getLensHelp() const { return m_lensHelp; }
    uint8_t getElevation() const { return m_elevation; }
    uint8_t getClothSlot() const { return m_clothSlot; }
    uint8_t getDefaultAction() const { return m_defaultAction; }
    const MarketData& getMarketData() const { return m_marketData; }
    const std::vector<NPCData>& getNpcSaleData() const { return m_npcSaleData; }
    // Three ids have fixed prices; any other type the whole average of its NPCs' buy prices.
    uint32_t getMeanPrice() const;
    const std::vector<uint32_t>& getSprites() const { return m_sprites; }
    std::string getName() const { return m_name; }
    std::string getDescription() const { return m_description; }
    // The scale of the first phase's texture, which is built for it; 1 while it cannot be.
    int32_t getRasterScale();
    int32_t getSkillWheelGemQualityId() const { return m_skillWheelGemQualityId; }
    int32_t getSkillWheelGemVocationId() const { return m_skillWheelGemVocationId; }
    int32_t getProficiencyId() const { return m_proficiencyId; }
    // 0 for a type that is not in the cyclopedia.
    int32_t getCyclopediaType() const { return m_cyclopediaType; }
    int32_t getWeaponType() const { return m_weaponType; }
    int32_t getMinimumLevel() const { return m_minimumLevel; }
    int32_t getImbueSlots() const { return m_imbueSlots; }
    const std::vector<uint32_t>& getRestrictVocation() const { return m_restrictVocation; }

    // Fills the type from one appearance of the asset catalogue. Throws stdext::exception when a frame group's
    // sprite list does not match its layout, or when the groups hold more than 4096 sprites together.
    void unserializeAppearance(uint16_t clientId, ThingCategory category,
                               const marlwick::protobuf::appearances::Appearance& appearance);
    // Adds the properties the flags carry; bits and values the type already has stay unless a flag names them.
    void applyAppearanceFlags(const marlwick::protobuf::appearances::AppearanceFlags& flags);

    // Applies one thing node of a markup document: "opacity", "image" and "full-ground" children in order, a
    // later one overwriting an earlier; other tags are ignored. A value that does not convert throws
    // MWMLException with the node's place.
    void unserializeMwml(const MWMLNode& node);

    // False for every attribute without a property bit.
    bool hasAttribute(ThingAttr attr) const { return (m_flags & thingAttrToThingFlagAttr(attr)) != 0; }
    void setPathable(bool pathable);

    // The sprite of one cell (w, h) of a frame. With w and h both -1 the cell terms are left out: the appearance
    // assets keep one large sprite per frame. A type without animation phases counts every phase as phase 0.
    uint32_t getSpriteIndex(int w, int h, int layer, int xPattern, int yPattern, int zPattern, int phase) const
    {
        const int animationPhase = phase % std::max<int>(m_animationPhases, 1);
        const int frame =
            (((animationPhase * m_numPatternZ + zPattern) * m_numPatternY + yPattern) * m_numPatternX + xPattern) *
                m_layers +
            layer;
        if (w == -1 && h == -1) return static_cast<uint32_t>(frame);
        return static_cast<uint32_t>((frame * m_size.height() + h) * m_size.width() + w);
    }
    // The frame of a phase's atlas that holds this layer and pattern.
    uint32_t getTextureIndex(int layer, int xPattern, int yPattern, int zPattern) const
    {
        return static_cast<uint32_t>(((layer * m_numPatternZ + zPattern) * m_numPatternY + yPattern) * m_numPatternX +
                                     xPattern);
    }

    bool isLoading() const { return m_loading.load(); }
    bool isOpaque() const { return m_opaque == 1; }
    float getOpacity() const { return m_opacity; }

    // Shape tests. A type without animation phases has no frame to measure (its size is (-1, -1), whose area
    // would be 1) and passes none of them.
    bool isSingleDimension() const { return hasFrames() && m_size.area() == 1; }
    bool isSingleGround() const { return isGround() && isSingleDimension(); }
    bool isSingleGroundBorder() const { return isGroundBorder() && isSingleDimension(); }
    bool isTopGround() const { return isGround() && m_size.width() + m_size.height() == 4; }
    bool isTopGroundBorder() const { return isGroundBorder() && m_size.width() + m_size.height() == 4; }
    // With useRealSize, whether the largest frame exceeds a sprite cell; otherwise whether the type is more than
    // one cell high.
    bool isTall(bool useRealSize = false) const;

    // The phase's atlas texture, built on this thread or queued on the worker pool when not there yet; null
    // while it is not available. The pointer is the caller's, so dropping the cache never frees it under a draw.
    TexturePtr getTexture(int phase);
    // Draws one frame with its bottom-right cell at dest into the calling thread's draw pool; with drawThings
    // false only the light is added.
    void draw(const Point& dest, int layer, int xPattern, int yPattern, int zPattern, int phase, const Color& color,
              bool drawThings = true, LightView* lightView = nullptr);
    // The visible extent of the frame measured from its bottom-right corner; 0 while the phase has no texture.
    int getExactSize(int layer = 0, int xPattern = 0, int yPattern = 0, int zPattern = 0, int phase = 0);
    // The visible height of the first frame, kept once known.
    uint8_t getExactHeight();

    // The textures' cache, for the garbage collection and the memory report: how long the type has not been
    // drawn, and dropping what it drew (made again when next drawn).
    const std::vector<PhaseTexture>& getTextures() const { return m_textures; }
    int64_t getIdleMillis() const { return g_clock.millis() - m_lastUse.load(std::memory_order_relaxed); }
    void releaseTextures();
    // Adds what each built phase texture takes on the GPU (to the total) and as a held pixel image (to both).
    void accumulateTextureMemory(uint64_t& totalBytes, uint64_t& cpuBytes, uint64_t& count) const;

    bool isGround() const { return hasFlag(ThingFlagAttrGround); }
    bool isGroundBorder() const { return hasFlag(ThingFlagAttrGroundBorder); }
    bool isOnBottom() const { return hasFlag(ThingFlagAttrOnBottom); }
    bool isOnTop() const { return hasFlag(ThingFlagAttrOnTop); }
    bool isContainer() const { return hasFlag(ThingFlagAttrContainer); }
    bool isStackable() const { return hasFlag(ThingFlagAttrStackable); }
    bool isForceUse() const { return hasFlag(ThingFlagAttrForceUse); }
    bool isMultiUse() const { return hasFlag(ThingFlagAttrMultiUse); }
    bool isWritable() const { return hasFlag(ThingFlagAttrWritable); }
    bool isChargeable() const { return hasFlag(ThingFlagAttrChargeable); }
    bool isWritableOnce() const { return hasFlag(ThingFlagAttrWritableOnce); }
    bool isFluidContainer() const { return hasFlag(ThingFlagAttrFluidContainer); }
    bool isSplash() const { return hasFlag(ThingFlagAttrSplash); }
    bool isNotWalkable() const { return hasFlag(ThingFlagAttrNotWalkable); }
    bool isNotMoveable() const { return hasFlag(ThingFlagAttrNotMoveable); }
    bool blockProjectile() const { return hasFlag(ThingFlagAttrBlockProjectile); }
    bool isNotPathable() const { return hasFlag(ThingFlagAttrNotPathable); }
    bool isPickupable() const { return hasFlag(ThingFlagAttrPickupable); }
    bool isHangable() const { return hasFlag(ThingFlagAttrHangable); }
    bool isHookSouth() const { return hasFlag(ThingFlagAttrHookSouth); }
    bool isHookEast() const { return hasFlag(ThingFlagAttrHookEast); }
    bool isRotateable() const { return hasFlag(ThingFlagAttrRotateable); }
    bool hasLight() const { return hasFlag(ThingFlagAttrLight); }
    bool isDontHide() const { return hasFlag(ThingFlagAttrDontHide); }
    bool isTranslucent() const { return hasFlag(ThingFlagAttrTranslucent); }
    bool hasDisplacement() const { return hasFlag(ThingFlagAttrDisplacement); }
    bool hasElevation() const { return hasFlag(ThingFlagAttrElevation); }
    bool isLyingCorpse() const { return hasFlag(ThingFlagAttrLyingCorpse); }
    bool isAnimateAlways() const { return hasFlag(ThingFlagAttrAnimateAlways); }
    bool hasMiniMapColor() const { return hasFlag(ThingFlagAttrMinimapColor); }
    bool hasLensHelp() const { return hasFlag(ThingFlagAttrLensHelp); }
    bool isFullGround() const { return hasFlag(ThingFlagAttrFullGround); }
    bool isIgnoreLook() const { return hasFlag(ThingFlagAttrIgnoreLook); }
    bool isCloth() const { return hasFlag(ThingFlagAttrCloth); }
    bool isMarketable() const { return hasFlag(ThingFlagAttrMarket); }
    bool isUsable() const { return hasFlag(ThingFlagAttrUsable); }
    bool isWrapable() const { return hasFlag(ThingFlagAttrWrapable); }
    bool isUnwrapable() const { return hasFlag(ThingFlagAttrUnwrapable); }
    bool hasWearOut() const { return hasFlag(ThingFlagAttrWearOut); }
    bool hasClockExpire() const { return hasFlag(ThingFlagAttrClockExpire); }
    bool hasExpire() const { return hasFlag(ThingFlagAttrExpire); }
    bool hasExpireStop() const { return hasFlag(ThingFlagAttrExpireStop); }
    bool isPodium() const { return hasFlag(ThingFlagAttrPodium); }
    bool isDecoKit() const { return hasFlag(ThingFlagAttrDecoKit); }
    bool isTopEffect() const { return hasFlag(ThingFlagAttrTopEffect); }
    bool isAmmo() const { return hasFlag(ThingFlagAttrAmmo); }
    bool hasFloorChange() const { return hasFlag(ThingFlagAttrFloorChange); }
    bool isDualWield() const { return hasFlag(ThingFlagAttrDualWield); }
    bool hasSkillWheelGem() const { return hasFlag(ThingFlagAttrSkillWheelGem); }

private:
    // The loaders' tests fill types as a loader would.
    friend class ThingTypePeer;

    bool hasFlag(ThingFlagAttr bit) const { return (m_flags & thingFlagMask(bit)) != 0; }
    void setFlag(ThingFlagAttr bit) { m_flags |= thingFlagMask(bit); }
    void applyAppearanceMarket(const marlwick::protobuf::appearances::AppearanceFlagMarket& market);
    bool hasFrames() const { return m_animationPhases > 0; }
    bool hasPhase(int phase) const { return phase >= 0 && static_cast<size_t>(phase) < m_textures.size(); }
    // Records the frame of the record and answers where it lies on screen; nothing for a frame the record
    // does not have.
    std::optional<Rect> recordFrame(DrawPool& pool, const PhaseAtlas& atlas, const Point& dest, uint32_t frameIndex,
                                    const Color& color, bool drawThings) const;
    // What getTexture asks for: the phase's record once it has a texture, else null.
    std::shared_ptr<const PhaseAtlas> requestAtlas(int phase);
    void buildTexture(int phase);
    void composeTexture(int phase);
    // The build of every phase that the worker pool runs for getTexture.
    void buildAllTextures();
    // The image that stands for the first phase's atlas; null (with the error logged) when it cannot be read
    // or is smaller than the atlas, and the sprites are used instead.
    ImagePtr loadCustomImage(const Size& atlasSize) const;

    // One layer and pattern of a frame going into the atlas cell whose top-left is `cell`; a non-zero mask
    // keeps only the pixels of that colour, in white.
    struct SpriteCopy
    {
        Image& atlas;
        Point cell;
        uint32_t mask;
        int layer;
        int spriteLayer;
        int x;
        int y;
        int z;
        int phase;
    };
    enum class SpriteCopyResult
    {
        Copied,
        Transparent,
        Loading,
        Missing,
    };
    // The newer assets: one sprite covers the frame, its bottom-right corner on the cell's.
    SpriteCopyResult copyFrameSprite(const SpriteCopy& copy) const;
    // One sprite per cell, cell (0, 0) the bottom-right one; a missing sprite leaves its cell empty.
    SpriteCopyResult copyCellSprites(const SpriteCopy& copy) const;

    ThingCategory m_category{ThingInvalidCategory};
    bool m_null{true};
    // 255 until known, then 0 (has transparent pixels) or 1; the first texture build decides it.
    std::atomic<uint8_t> m_opaque{255};
    Size m_size;
    Point m_displacement;
    std::unique_ptr<Animator> m_animator;
    std::unique_ptr<Animator> m_idleAnimator;
    // The phases of every frame group together.
    uint8_t m_animationPhases{0};
    uint8_t m_realSize{0};
    uint8_t m_numPatternX{0};
    uint8_t m_numPatternY{0};
    uint8_t m_numPatternZ{0};
    uint8_t m_layers{0};
    // 0 until the first draw thread measured it.
    std::atomic<uint8_t> m_exactHeight{0};
    uint8_t m_minimapColor{0};
    uint8_t m_clothSlot{0};
    uint8_t m_lensHelp{0};
    uint8_t m_elevation{0};
    uint8_t m_defaultAction{0};
    uint16_t m_id{0};
    uint16_t m_groundSpeed{0};
    uint16_t m_maxTextLength{0};
    uint16_t m_classification{0};
    uint64_t m_flags{0};
    MarketData m_marketData;
    std::vector<NPCData> m_npcSaleData;
    Light m_light;
    float m_opacity{1.0f};
    std::string m_customImage;
    std::vector<uint32_t> m_sprites;
    std::vector<PhaseTexture> m_textures;
    std::atomic<bool> m_loading{false};
    // When a texture was last asked for, in frame-clock milliseconds; draws on several threads ask at once.
    std::atomic<int64_t> m_lastUse{g_clock.millis()};
    // Told of each draw; set by the tests' draw recorder only.
    ThingTypeDrawObserver* m_drawObserver{nullptr};
    std::string m_name;
    std::string m_description;
    int32_t m_skillWheelGemQualityId{0};
    int32_t m_skillWheelGemVocationId{0};
    int32_t m_proficiencyId{0};
    int32_t m_cyclopediaType{0};
    int32_t m_weaponType{0};
    int32_t m_minimumLevel{0};
    int32_t m_imbueSlots{0};
    std::vector<uint32_t> m_restrictVocation;
};
