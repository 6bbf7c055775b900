#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/graphics/declarations.h"
#include "framework/render/drawpool/drawobject.h"
#include "framework/render/drawpool/drawpoolstate.h"
#include "framework/render/drawpool/drawpooltype.h"
#include "framework/render/drawpool/framehash.h"
#include "framework/render/drawpool/publishlock.h"
#include "framework/render/drawpool/refreshtimer.h"
#include "framework/render/frame/poolprogram.h"

#include <absl/container/flat_hash_map.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TextureAtlas;
struct AtlasRegion;
struct Polyline;
class PainterShaderProgram;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;

// One layer of the screen. A recording thread records the layer's draws into it once per logic iteration
// (between DrawPoolManager::preDraw and the release at its end); the release hands the recording to the
// main thread, which draws what was last published. Draws with an equal state share one object, so a frame
// holds few objects and few draw calls.
class alignas(64) DrawPool
{
public:
    static constexpr uint8_t kNoFrameBuffer = 255;
    static constexpr size_t kStateCount = 10;
    // Compiles the recording about to be published (getRecordedObjects) into a program, on the recording
    // thread; installed by the frame render path.
    using FrameCompiler = void (*)(const DrawPool& pool, PoolProgram& program);

    explicit DrawPool(DrawPoolType type);
    ~DrawPool();
    DrawPool(const DrawPool&) = delete;
    DrawPool& operator=(const DrawPool&) = delete;

    // State of the next draws. A value set `onlyOnce` holds for the next drawing request only.
    void setOpacity(float opacity, bool onlyOnce = false);
    float getOpacity() const { return currentState().opacity; }
    void setClipRect(const Rect& clipRect, bool onlyOnce = false);
    const Rect& getClipRect() const { return currentState().clipRect; }
    void setCompositionMode(uint32_t mode, bool onlyOnce = false);
    void resetCompositionMode() { currentState().compositionMode = 0; }
    void setBlendEquation(uint32_t equation, bool onlyOnce = false);
    // The action runs whenever a draw of this state is applied (shader uniforms). Nothing changes while the
    // painter's replace-colour program is current.
    void setShaderProgram(const PainterShaderProgramPtr& program, bool onlyOnce = false,
                          std::function<void()> action = {});
    // Ends the program even when it is the replace-colour one, which setShaderProgram keeps: whoever began a
    // silhouette must be able to end it, or everything recorded after it is drawn in one colour.
    void resetShaderProgram()
    {
        currentState().shaderProgram = nullptr;
        currentState().action = nullptr;
    }
    bool shaderNeedFramebuffer() const;
    // Undoes the one-shot values; every drawing request ends with it.
    void resetOnlyOnceParameters()
    {
        if (m_onlyOnceFlags != 0) restoreOnlyOnceParameters();
    }

    // Each transform step acts on the vertices after the ones before it.
    void pushTransformMatrix();
    void popTransformMatrix();
    void translate(float x, float y);
    void translate(const Point& offset) { translate(static_cast<float>(offset.x), static_cast<float>(offset.y)); }
    void rotate(float angle);
    void rotate(float x, float y, float angle);
    void rotate(const Point& center, float angle)
    {
        rotate(static_cast<float>(center.x), static_cast<float>(center.y), angle);
    }
    // Replaces the transform by a pure scale (a repeat of the same factor in one recording does nothing).
    void scale(float factor);

    void setDrawOrder(DrawOrder order) { m_drawOrder = order; }
    void resetDrawOrder() { m_drawOrder = DrawOrder::FIRST; }
    DrawOrder getDrawOrder() const { return m_drawOrder; }
    float getScaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float factor) { m_scaleFactor = factor; }

    // Drawing requests. Invalid rectangles, a zero line width or a triangle with two equal corners record
    // nothing.
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                         const Color& color = Color::white);
    // The whole texture.
    void addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color = Color::white);
    void addTexturedRepeatedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                                 const Color& color = Color::white);
    void addFilledRect(const Rect& dest, const Color& color = Color::white);
    // As addTexturedRect, or addFilledRect without a texture, with the colour carried by the rect's vertices
    // rather than by the state, so that draws of one state in many colours (particles) share one object. Under
    // a shader program, which may not read vertex colours, the colour stays in the state.
    void addVertexColoredRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    // addVertexColoredRect of each rect in turn, recording the same, with the texture's atlas place, the
    // state's hash and the object they go into worked out once for them all. The one-shot values set before
    // hold for the whole batch and end with it.
    struct ColoredRect
    {
        Rect rect;
        Color color;
    };
    void addVertexColoredRects(std::span<const ColoredRect> rects, const TexturePtr& texture, const Rect& src);
    // An outline of the given width inside dest.
    void addBoundingRect(const Rect& dest, const Color& color = Color::white, uint16_t innerLineWidth = 1);
    void addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color = Color::white);
    // Prebuilt geometry (glyphs); copied now, so the caller may reuse its buffer.
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords,
                                 const Color& color = Color::white);

    // A callback that runs in the recording's place at drawing time. A non-zero hash stands for what the
    // callback draws in the frame hash.
    void addAction(std::function<void()> action, DrawObjectKind kind = DrawObjectKind::Plain, uint64_t hash = 0);
    // The light map: dest drawn from src / scale, multiplied onto what is below.
    void addScaledTexturedRect(const TexturePtr& texture, const Rect& dest, const Rect& src, uint16_t scale,
                               std::function<void()> action);
    // A polyline of the given width.
    void addSegments(const std::vector<PointF>& points, uint16_t width, const Color& color,
                     std::function<void()> action);
    // The same with its triangles worked out beforehand.
    void addPolyline(const Polyline& line, const Color& color, std::function<void()> action);
    // Pixels for a texture, applied on the main thread before the published frame is drawn.
    void addTextureUpload(uint32_t textureId, const Size& size, const uint8_t* pixels, size_t count);
    void setShaderParams(uint16_t materialId, const std::array<float, 20>& params, float compositeOpacity,
                         const std::array<uint32_t, 3>& materialTextures);
    // The map area inside the interface, which the frame path leaves to the map.
    void setMapHoleRect(const Rect& rect) { m_recording.mapHoleRect = rect; }
    // Closes the draw orders recorded so far, so that later draws of any order lie above them (the map view
    // between floors).
    void flush();
    PooledCoordsBuffer getCoordsBuffer();

    // The pool framebuffer (MAP and FOREGROUND): made on first use, then resized; main thread.
    void resize(const Size& size, float scale = 1.0f);
    // The pool framebuffer's size and scale as of its last resize, for the recording thread: the resize
    // replaces the framebuffer's texture, which that thread must not read. Empty before the first resize.
    struct FrameBufferExtent
    {
        Size size;
        float scale = 1.0f;
    };
    std::optional<FrameBufferExtent> getFrameBufferExtent() const;
    // Draws up to the matching release go to a temporary framebuffer of that size, composited with the
    // colour (white keeps the current one).
    void bindFrameBuffer(const Size& size, const Color& color = Color::white);
    void releaseFrameBuffer(const Rect& dest, uint8_t flipDirection = 0);
    // Made when the id is new; main thread.
    const FrameBufferPtr& getTemporaryFrameBuffer(uint8_t id);
    // Drawing a recorded bind and release: the id is the nesting depth of the bind (0 the outermost).
    void replayBind(uint8_t id, const Size& size);
    void replayRelease(uint8_t id, const DrawObject& release);
    // Places the pool framebuffer as the last publication asks (where, which part, cleared to which colour at
    // its next bind); main thread.
    void placeFrameBuffer();
    void setOnBeforeDraw(std::function<void()> callback) { m_onBeforeDraw = std::move(callback); }
    void setOnAfterDraw(std::function<void()> callback) { m_onAfterDraw = std::move(callback); }

    // Makes the pool publish its next recording even when it looks unchanged; any thread.
    void repaint();
    // Whether a repaint was asked for since the last call, which takes the request; the release does.
    bool takeRepaintRequest() { return m_repaintRequested.exchange(false, std::memory_order_relaxed); }
    // Whether the pool may be recorded again now: its last publication was taken and its refresh delay passed.
    bool canRefresh() const;
    uint16_t getRefreshDelay() const;

    // The frame path's hand-over on the main thread: takes a new publication when there is one and returns
    // the program to draw (null before the first compiled publication), carrying the uploads published since
    // the last take.
    PoolProgram* takePublished();
    // A frame that took the program but was not rendered gives its uploads back, ahead of later ones, for the
    // path that draws the frame instead.
    void returnUploads(PoolProgram& program);
    // Whether the program the main thread would take next compiled whole (none counts as whole).
    bool hasCompleteProgram();
    // Takes a new publication into drawingObjects without drawing; whether there was one. Main thread.
    bool takeNewFrame();
    // Moves the texture uploads published since the last call into `uploads`; main thread.
    void takeTextureUploads(std::vector<TextureUpload>& uploads);
    // Whether uploads wait for the main thread; an unchanged frame may still bring new pixels.
    bool hasTextureUploads();

    DrawPoolType getType() const { return m_type; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool hasNewFrame() const { return m_hasNewFrame.load(std::memory_order_acquire) != 0; }
    const FrameBufferPtr& getFrameBuffer() const { return m_frameBuffer; }
    const std::shared_ptr<TextureAtlas>& getAtlas() const { return m_atlas; }
    void setAtlas(std::shared_ptr<TextureAtlas> atlas) { m_atlas = std::move(atlas); }
    // The objects of the last publication that the main thread took.
    const std::vector<DrawObject>& getDrawingObjects() const { return m_drawingObjects; }
    // The recording about to be published, for the frame compiler.
    const std::vector<DrawObject>& getRecordedObjects() const { return m_objects; }
    const std::array<std::vector<DrawObject>, kDrawOrderCount>& getDrawOrderLists() const { return m_lists; }
    const FrameHash& getFrameHash() const { return m_hashStatus; }
    // For a recorder that feeds the hash values of its own and compares them itself (the light view).
    FrameHash& getFrameHash() { return m_hashStatus; }
    // The publication's spin lock, which the light view also holds while it hands its pixels over.
    PublishLock& getPublishLock() const { return m_publishLock; }
    uint8_t getStateIndex() const { return m_stateIndex; }
    uint8_t getFrameBufferDepth() const { return m_frameBufferDepth; }
    const DrawPoolState& getCurrentState() const { return currentState(); }
    // The recording side of the frame parameters.
    const Rect& getDestRect() const { return m_recording.destRect; }
    const Rect& getSrcRect() const { return m_recording.srcRect; }
    const Color& getClearColor() const { return m_recording.clearColor; }
    const Rect& getMapHoleRect() const { return m_recording.mapHoleRect; }
    const ShaderParams& getShaderParams() const { return m_recording.shaderParams; }

    static void setFrameCompiler(FrameCompiler compiler) { s_frameCompiler = compiler; }

private:
    friend class DrawPoolManager;
    friend struct CoordsBufferRecycler;

    enum OnlyOnceBit : uint32_t
    {
        OnlyOnceOpacity = 0x1,
        OnlyOnceClipRect = 0x2,
        OnlyOnceShader = 0x4,
        OnlyOnceCompositionMode = 0x8,
        OnlyOnceBlendEquation = 0x10,
    };
    enum ProgramSlot : size_t
    {
        Writing = 0,
        Published = 1,
        Drawing = 2,
    };

    // Whoever may change the current state takes it through here, which makes its hash be recomputed.
    DrawPoolState& currentState()
    {
        m_stateHashDirty = true;
        return m_states[m_stateIndex];
    }
    const DrawPoolState& currentState() const { return m_states[m_stateIndex]; }
    bool saveOnlyOnce(OnlyOnceBit bit, bool onlyOnce);
    void restoreOnlyOnceParameters();
    uint64_t stateHash() { return m_stateHashDirty ? computeStateHash() : m_stateHash; }
    uint64_t computeStateHash();
    void multiplyTransform(const Matrix3& step);

    // A texture drawn from src into dest; both must be valid.
    void addSourcedRect(DrawMethodType type, const Rect& dest, const TexturePtr& texture, const Rect& src,
                        const Color& color);
    // A template on the colour's place, so that the draws with the colour in the state pay nothing for the
    // others.
    template <bool ColorPerVertex = false>
    void add(const Color& color, const TexturePtr& texture, DrawMethod& method, const CoordsBuffer* coords = nullptr)
    {
        record<ColorPerVertex>(color, texture, method, coords);
        resetOnlyOnceParameters();
    }
    // add, leaving the one-shot values as they are.
    template <bool ColorPerVertex>
    void record(const Color& color, const TexturePtr& texture, DrawMethod& method, const CoordsBuffer* coords);
    void recordVertexColoredRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    // addTexturedRect of any draw; out of line, so that the common one in addTexturedRect makes no call.
    __attribute__((noinline)) void recordTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src,
                                                      const Color& color);
    void recordSourcedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    bool appendToLastObject(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color);
    void appendSourcedRect(CoordsBuffer& coords, uint64_t hash, const Rect& dest, const Rect& source);
    __attribute__((noinline)) void appendMovedSourcedRect(CoordsBuffer& coords, uint64_t hash, const Rect& dest,
                                                          const Rect& src, const AtlasRegion& region);
    // The hash of the texture as the state takes it, with the atlas region it is drawn from, if any (by whose
    // offset the caller moves a source rect).
    uint64_t sourceOf(const Texture& texture, const AtlasRegion*& region) const;
    // The hash of a state for a draw of the texture and colour.
    static uint64_t drawStateHash(uint64_t stateHash, uint64_t textureHash, bool hasTexture, const Color& color,
                                  bool colorPerVertex);
    // The current state's hash for a draw of the texture and colour, kept in the state.
    uint64_t updateStateHash(uint64_t textureHash, bool hasTexture, const Color& color, bool colorPerVertex);
    // Folds the draw's hash into the frame's; false for a repeat of the last draw, which is not recorded.
    bool foldDrawHash(uint64_t drawHash, bool hasCoordsBuffer);
    // The draw hash of a textured rect: the whole geometry, in the state of the given hash.
    static uint64_t sourcedRectDrawHash(uint64_t stateHash, const Rect& dest, const Rect& source);
    bool updateHash(const DrawMethod& method, uint64_t textureHash, bool hasTexture, const Color& color,
                    bool hasCoordsBuffer, bool colorPerVertex, bool hasSource);
    // The coords buffer of the list's last object when the draw's state merges into it, else coordsForNewState's.
    CoordsBuffer* coordsFor(std::vector<DrawObject>& list, uint64_t stateHash, const TexturePtr& texture,
                            const AtlasRegion* region, const Color& color);
    // The coords buffer of the object that a draw of a new state goes into (grouping pools may find one).
    __attribute__((noinline)) CoordsBuffer* coordsForNewState(std::vector<DrawObject>& list, uint64_t stateHash,
                                                              const TexturePtr& texture, const AtlasRegion* region,
                                                              const Color& color);
    DrawPoolState makeState(const TexturePtr& texture, const AtlasRegion* region, const Color& color) const;
    static void addCoords(CoordsBuffer& coords, const DrawMethod& method);
    void addObject(std::function<void()> action, DrawObjectKind kind, DrawPoolState state, PooledCoordsBuffer coords,
                   uint64_t hash);
    std::vector<DrawObject>& actionList();
    void recycleCoordsBuffer(CoordsBuffer* buffer);
    static void appendList(std::vector<DrawObject>& target, std::vector<DrawObject>& list);

    // Recording and publication, driven by DrawPoolManager::preDraw.
    void beginRecording(const Rect& dest, const Rect& src, const Color& clearColor);
    void release();
    void publishFrameParameters();
    // Under the publish lock.
    bool swapInNewFrame();
    void compileFrame();
    void refreshProgramParams(PoolProgram& program) const;

    bool m_enabled = true;
    bool m_groupByState = false;
    uint8_t m_frameBufferDepth = kNoFrameBuffer;
    uint16_t m_refreshDelay = 0;
    uint16_t m_frameRefreshDelay = 0;
    uint32_t m_onlyOnceFlags = 0;
    uint64_t m_bindCount = 0;
    // The hash of the current state's own fields, kept until the state changes: draws come far more often.
    uint64_t m_stateHash = 0;
    bool m_stateHashDirty = true;

    // The values that one-shot overrides replaced.
    float m_savedOpacity = 1.0f;
    uint32_t m_savedBlendEquation = kDefaultBlendEquation;
    uint32_t m_savedCompositionMode = 0;
    Rect m_savedClipRect;
    PainterShaderProgramPtr m_savedShaderProgram;
    std::function<void()> m_savedAction;

    std::array<DrawPoolState, kStateCount> m_states;
    uint8_t m_stateIndex = 0;
    DrawPoolType m_type;
    DrawOrder m_drawOrder = DrawOrder::FIRST;
    RefreshTimer m_refreshTimer;
    FrameHash m_hashStatus;
    std::vector<Matrix3> m_transformStack;
    std::vector<FrameBufferPtr> m_temporaryFrameBuffers;

    // Declared before every object list, so that buffers coming back while the lists die find it alive.
    std::vector<CoordsBuffer*> m_freeCoordsBuffers;
    std::array<std::vector<DrawObject>, kDrawOrderCount> m_lists;
    std::vector<DrawObject> m_objects;
    std::vector<DrawObject> m_publishedObjects;
    std::vector<DrawObject> m_drawingObjects;
    absl::flat_hash_map<uint64_t, CoordsBuffer*> m_stateCoords;

    float m_scaleFactor = 1.0f;
    float m_transformScale = 1.0f;
    FrameBufferPtr m_frameBuffer;
    std::function<void()> m_onBeforeDraw;
    std::function<void()> m_onAfterDraw;
    std::shared_ptr<TextureAtlas> m_atlas;

    alignas(64) std::atomic<uint8_t> m_hasNewFrame{0};
    alignas(64) mutable PublishLock m_publishLock;
    // Any thread asks for a repaint; the recording thread takes the request at its release.
    alignas(64) std::atomic<bool> m_repaintRequested{false};

    std::array<std::unique_ptr<PoolProgram>, 3> m_programs;
    bool m_unboundReleaseWarned = false;
    bool m_compileErrorsReported = false;
    bool m_unclosedBindWarned = false;
    uint8_t m_frameBufferOverflow = 0;

    // Frame parameters: the recording side, and the side published under the lock.
    struct FrameParameters
    {
        Rect destRect;
        Rect srcRect;
        Color clearColor = Color::alpha;
        Rect mapHoleRect;
        ShaderParams shaderParams;
    };
    FrameParameters m_recording;
    FrameParameters m_published;
    // Under the publish lock.
    std::optional<FrameBufferExtent> m_frameBufferExtent;
    std::vector<TextureUpload> m_textureUploads;
    // Uploads wait here until the main thread takes them, whatever happens to the frames they came with.
    std::vector<TextureUpload> m_publishedUploads;

    static inline FrameCompiler s_frameCompiler = nullptr;
};
