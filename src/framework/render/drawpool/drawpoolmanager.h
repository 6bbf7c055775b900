#pragma once

#include "framework/graphics/matrix3.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/frame/frameassembler.h"
#include "framework/render/renderbackend.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TextureAtlas;
struct RenderSettingSources;

// The draw pools' manager (`g_drawPool`, `g_atlas` to scripts): the five pools and the two CPU texture
// atlases, the pool each thread records into, one recording from start to publication (preDraw), and the
// main thread's drawing of what the pools published. Every recording operation acts on the calling thread's
// current pool.
class DrawPoolManager
{
public:
    // Creates the atlases and the pools; main thread, after the graphics.
    void init(uint16_t spriteSize = 0);
    // Makes the atlases, the pools and the render path again for an OpenGL context that came after init (the
    // Vulkan path gave way): what init made without a context cannot draw. Main thread, before the loops.
    void reinitForLateGLContext();
    void terminate();

    void select(DrawPoolType type) { t_currentType = type; }
    void resetSelectedPool() { t_currentType = DrawPoolType::LAST; }
    DrawPoolType getCurrentType() const { return t_currentType; }
    // Whether the calling thread is recording a pool.
    bool hasCurrentPool() const { return t_currentType != DrawPoolType::LAST; }
    // Only while a pool is selected.
    DrawPool& getCurrentPool() const { return *m_pools[static_cast<size_t>(t_currentType)]; }
    // Null before init and after terminate.
    DrawPool* get(DrawPoolType type) const { return m_pools[static_cast<size_t>(type)].get(); }

    // One whole recording of a pool on the calling thread: draw, then beforeRelease, then the placement of
    // the pool framebuffer at dest showing src (invalid: all of it), cleared to the colour; then publication.
    void preDraw(DrawPoolType type, const std::function<void()>& draw, const std::function<void()>& beforeRelease = {},
                 const Rect& dest = Rect(), const Rect& src = Rect(), const Color& color = Color::alpha);

    // The frame's drawing; main thread.
    void draw();
    // Takes what the pools published without drawing it (no OpenGL context); main thread.
    void drainPools();

    // Makes the pool publish its next recording; any thread, harmless before init.
    void repaint(DrawPoolType type)
    {
        if (DrawPool* pool = get(type)) pool->repaint();
    }
    // Frees the texture's region in the atlas of every pool that has one; main thread.
    void removeTextureFromAtlases(uint32_t uniqueId);
    // "map=<stats or disabled> | fg=<stats or disabled>"
    std::string getAtlasStats() const;
    const std::shared_ptr<TextureAtlas>& getMapAtlas() const { return m_mapAtlas; }
    const std::shared_ptr<TextureAtlas>& getForegroundAtlas() const { return m_foregroundAtlas; }
    // The frame path's backend, which also reads the screen back for screenshots; none on the legacy path.
    IRenderBackend* getRenderBackend() const { return m_backend.get(); }
    enum class RenderPath : uint8_t
    {
        Legacy = 0,
        Frame = 1,
    };
    // Decided once at init from the command line, the environment and config.ini.
    RenderPath getRenderPath() const { return m_renderPath; }
    void selectRenderPath(const RenderSettingSources& sources, bool hasGLContext);
    uint16_t getSpriteSize() const { return m_spriteSize; }
    // The id a frame packet names its shader program by: 0 for none, 2 for the painter's replace-colour
    // program, the registration id + 16 for a registered program, 0 for any other; any thread.
    static uint16_t getMaterialId(const PainterShaderProgram* program);

    // The current pool's operations.
    void setOpacity(float opacity, bool onlyOnce = false) { getCurrentPool().setOpacity(opacity, onlyOnce); }
    float getOpacity() const { return getCurrentPool().getOpacity(); }
    void setClipRect(const Rect& clipRect, bool onlyOnce = false) { getCurrentPool().setClipRect(clipRect, onlyOnce); }
    const Rect& getClipRect() const { return getCurrentPool().getClipRect(); }
    void setCompositionMode(uint32_t mode, bool onlyOnce = false)
    {
        getCurrentPool().setCompositionMode(mode, onlyOnce);
    }
    void resetCompositionMode() { getCurrentPool().resetCompositionMode(); }
    void setBlendEquation(uint32_t equation, bool onlyOnce = false)
    {
        getCurrentPool().setBlendEquation(equation, onlyOnce);
    }
    void setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce = false,
                          std::function<void()> action = {})
    {
        getCurrentPool().setShaderProgram(program, onlyOnce, std::move(action));
    }
    void resetShaderProgram() { getCurrentPool().resetShaderProgram(); }
    bool shaderNeedFramebuffer() const { return getCurrentPool().shaderNeedFramebuffer(); }
    void resetOnlyOnceParameters() { getCurrentPool().resetOnlyOnceParameters(); }
    void pushTransformMatrix() { getCurrentPool().pushTransformMatrix(); }
    void popTransformMatrix() { getCurrentPool().popTransformMatrix(); }
    void translate(float x, float y) { getCurrentPool().translate(x, y); }
    void translate(const Point& offset) { getCurrentPool().translate(offset); }
    void rotate(float angle) { getCurrentPool().rotate(angle); }
    void rotate(float x, float y, float angle) { getCurrentPool().rotate(x, y, angle); }
    void rotate(const Point& center, float angle) { getCurrentPool().rotate(center, angle); }
    void scale(float factor) { getCurrentPool().scale(factor); }
    void setDrawOrder(DrawOrder order) { getCurrentPool().setDrawOrder(order); }
    void resetDrawOrder() { getCurrentPool().resetDrawOrder(); }
    DrawOrder getDrawOrder() const { return getCurrentPool().getDrawOrder(); }
    float getScaleFactor() const { return getCurrentPool().getScaleFactor(); }
    void setScaleFactor(float factor) { getCurrentPool().setScaleFactor(factor); }

    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                         const Color& color = Color::white)
    {
        getCurrentPool().addTexturedRect(dest, texture, src, color);
    }
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color = Color::white)
    {
        getCurrentPool().addTexturedRect(dest, texture, color);
    }
    void addTexturedRepeatedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                                 const Color& color = Color::white)
    {
        getCurrentPool().addTexturedRepeatedRect(dest, texture, src, color);
    }
    void addFilledRect(const Rect& dest, const Color& color = Color::white)
    {
        getCurrentPool().addFilledRect(dest, color);
    }
    void addVertexColoredRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
    {
        getCurrentPool().addVertexColoredRect(dest, texture, src, color);
    }
    void addVertexColoredRects(std::span<const DrawPool::ColoredRect> rects, const TexturePtr& texture, const Rect& src)
    {
        getCurrentPool().addVertexColoredRects(rects, texture, src);
    }
    void addBoundingRect(const Rect& dest, const Color& color = Color::white, uint16_t innerLineWidth = 1)
    {
        getCurrentPool().addBoundingRect(dest, color, innerLineWidth);
    }
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color = Color::white)
    {
        getCurrentPool().addFilledTriangle(a, b, c, color);
    }
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords,
                                 const Color& color = Color::white)
    {
        getCurrentPool().addTexturedCoordsBuffer(texture, coords, color);
    }
    void addAction(std::function<void()> action, DrawObjectKind kind = DrawObjectKind::Plain, uint64_t hash = 0)
    {
        getCurrentPool().addAction(std::move(action), kind, hash);
    }
    void bindFrameBuffer(const Size& size, const Color& color = Color::white)
    {
        getCurrentPool().bindFrameBuffer(size, color);
    }
    void releaseFrameBuffer(const Rect& dest, uint8_t flipDirection = 0)
    {
        getCurrentPool().releaseFrameBuffer(dest, flipDirection);
    }

private:
    void createAtlasesAndPools(bool makeAtlases);
    std::unique_ptr<DrawPool> createPool(DrawPoolType type) const;
    // The frame path: false when the frame must be drawn another way; `tookPublications` tells whether it took the
    // publications before it gave up.
    bool drawFrame(bool& tookPublications);
    // The programs just taken, one per pool (null: none), as one frame; whether the backend rendered it.
    bool renderTaken(const std::array<PoolProgram*, kDrawPoolCount>& taken);
    // Creates the GPU textures the programs draw from and queues atlas-managed ones into their pool's atlas.
    void prepareTextures(const FrameAssembler::Programs& programs);
    // The map atlas, then the foreground atlas; null where there is none.
    std::array<TextureAtlas*, 2> cpuAtlases() const { return {m_mapAtlas.get(), m_foregroundAtlas.get()}; }
    // Asks both atlases for the passes that upload their queued textures in this frame.
    void compileAtlases();
    // The frame ran: the atlases' queued textures are in their layers.
    void commitAtlases();
    void bindTargets();
    void warnIncompleteOnce(const std::string& message);
    // The painter takes the viewport's size and projection; whether the size changed since the last frame.
    bool followViewport();
    // `taken`: the frame path took the publications before falling back, so pool framebuffers must be
    // redrawn from what was taken rather than kept.
    void drawLegacy(bool taken = false);
    void drawPool(DrawPool& pool, bool taken);
    void drawObjects(DrawPool& pool);
    static void drawObject(const DrawPool& pool, const DrawObject& object);
    void applyTextureUploads(DrawPool& pool);

    std::unique_ptr<IRenderBackend> m_backend;
    RenderPath m_renderPath = RenderPath::Legacy;
    FrameAssembler m_assembler;
    // Frames left in which the pools' targets are drawn again instead of taken from the assembler's cache.
    int m_framesToRedrawTargets = 0;
    RenderFrame m_frame;
    FrameAssembler::AtlasPasses m_atlasPasses{};
    bool m_warnedIncomplete = false;
    uint16_t m_spriteSize = 32;
    std::shared_ptr<TextureAtlas> m_mapAtlas;
    std::shared_ptr<TextureAtlas> m_foregroundAtlas;
    std::array<std::unique_ptr<DrawPool>, kDrawPoolCount> m_pools;
    Size m_lastScreenSize{-1, -1};
    Matrix3 m_projection;
    // The main thread's scratch list of uploads, kept for its storage.
    std::vector<TextureUpload> m_uploads;

    static thread_local DrawPoolType t_currentType;
};

extern DrawPoolManager g_drawPool;
