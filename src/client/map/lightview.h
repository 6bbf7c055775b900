#pragma once

#include "client/game-objects/light.h"
#include "client/map/lightmap.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/luaengine/luaobject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DrawPool;
struct LightMapTarget;

// The light of the visible map as one small picture, one texel per map tile, multiplied over the map. Each
// frame, while the light pool records, the map view clears it, feeds it the frame's light sources and covered
// cells, and draws it; the picture is computed again only when what it is made of changed. Everything but
// the texture's making and the drawing on the render side runs on the thread that records the light pool.
class LightView : public LuaObject
{
public:
    // The texture is made on the main thread, which has the graphics context: later, when constructed elsewhere.
    explicit LightView(const Size& size);
    ~LightView() override;
    LightView(const LightView&) = delete;
    LightView& operator=(const LightView&) = delete;

    bool isEnabled() const;
    void setEnabled(bool enabled);

    // Does nothing before the texture exists or when nothing changed. The light pool's scale becomes the
    // whole number of sprites per tile.
    void resize(const Size& mapSize, uint16_t tileSize);
    // The reset before each frame's light pass.
    void clear();
    // Ignored while no light is needed or the light's intensity is 0; a repeat at the point and in the
    // colour of the last source only raises that source's intensity.
    void addLightSource(const Point& point, const Light& light, float brightness);
    // The sources added so far no longer light the cell under the point; points outside the map are ignored.
    void setShade(const Point& point);
    void setCellCovered(const Point& point, bool covered);
    // Records the light map over dest, from the part `source` of the map framebuffer.
    void draw(const Rect& dest, const Rect& source);

    void setGlobalLight(const Color& color, uint8_t intensity);
    void setCoveredLight(const Color& color, uint8_t intensity);
    void setCloudAmount(float amount);
    // The world tile of cell (0, 0); the map view's light pass sets it.
    void setWorldOffset(const Point& offset) { m_worldOffset = offset; }

    bool isLightNeeded() const { return m_lightNeeded; }
    const Size& getMapSize() const { return m_mapSize; }
    uint16_t getTileSize() const { return m_tileSize; }
    const Color& getGlobalColor() const { return m_globalColor; }
    const Color& getCoveredColor() const { return m_coveredColor; }
    uint8_t getGlobalIntensity() const { return m_globalIntensity; }
    uint8_t getCoveredIntensity() const { return m_coveredIntensity; }
    float getCloudAmount() const { return m_cloudAmount; }
    const Point& getWorldOffset() const { return m_worldOffset; }
    const std::vector<LightSource>& getSources() const { return m_sources; }
    // Null until the main thread has made it.
    TexturePtr getLightMap() const;

private:
    // The cell under a map-framebuffer point; false outside the map.
    bool cellIndexOf(const Point& point, size_t& index) const;
    void updateLightNeeded();
    void feedFrameHash(uint64_t value);
    LightMapInput lightMapInput() const;
    void handOverPixels();

    bool m_lightNeeded = false;
    Size m_mapSize{-1, -1};
    uint16_t m_tileSize = 32;
    Color m_globalColor = Color::white;
    Color m_coveredColor = Color::white;
    uint8_t m_globalIntensity = 255;
    uint8_t m_coveredIntensity = 255;
    uint64_t m_coveredHash = 0;
    float m_cloudAmount = 0.0f;
    int64_t m_cloudTime = 0;
    Point m_worldOffset;
    DrawPool* m_pool = nullptr;
    // A resize must be shown even when nothing the frame hash sees changed.
    bool m_resized = false;

    // Shared with the drawing on the render side.
    std::shared_ptr<LightMapTarget> m_target;

    std::vector<size_t> m_cellFirstSource;
    std::vector<LightSource> m_sources;
    std::vector<uint8_t> m_coveredCells;
    // The buffer being computed; the target holds the other one of the two.
    std::vector<uint8_t> m_pixels;
};
