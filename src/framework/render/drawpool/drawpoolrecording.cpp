/*
 * Turns draw calls into DrawObjects, merging draws of equal state into one vertex buffer so that
 * fewer objects have to be drawn. A draw first gets a state hash, which decides what it may merge
 * with; in a pool with a framebuffer it also gets a draw hash, which feeds the check for an
 * unchanged frame and drops immediate repeats. Its geometry then goes into the list of the current
 * draw order, and appendList later joins the lists in order. Atlas regions are resolved before
 * hashing, and one-shot parameters are reset after a draw, even a rejected one.
 */
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/render/drawpool/clearkeepingstorage.h"
#include "framework/render/drawpool/drawhash.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/drawpool/polyline.h"
#include "framework/stdext/hash.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Both corners are inclusive, hence the added 1: corners (2, 3) and (5, 3) give a rect 4 wide and
// 1 high.
Rect rectFromCorners(int x1, int y1, int x2, int y2)
{
    return Rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

// Two triangles over the quad, in the vertex order of VertexArray::addRect.
std::array<float, 12> quadVertices(float left, float top, float right, float bottom)
{
    return {left, top, right, top, left, bottom, left, bottom, right, top, right, bottom};
}

} // namespace

// Runs when a PooledCoordsBuffer lets go of its buffer, so the pool must outlive every buffer it
// handed out.
void CoordsBufferRecycler::operator()(CoordsBuffer* buffer) const
{
    pool->recycleCoordsBuffer(buffer);
}

// The free list has no lock of its own, so buffers have to come back on the thread that records. A
// disabled pool frees the buffer instead of holding on to memory it may not need again.
void DrawPool::recycleCoordsBuffer(CoordsBuffer* buffer)
{
    if (!m_enabled) {
        delete buffer;
        return;
    }
    buffer->clear();
    m_freeCoordsBuffers.push_back(buffer);
}

PooledCoordsBuffer DrawPool::getCoordsBuffer()
{
    CoordsBuffer* buffer;
    if (m_freeCoordsBuffers.empty()) {
        buffer = new CoordsBuffer;
    } else {
        buffer = m_freeCoordsBuffers.back();
        m_freeCoordsBuffers.pop_back();
    }
    return PooledCoordsBuffer(buffer, CoordsBufferRecycler{this});
}

// A rect that cannot be drawn still uses up the one-shot parameters; otherwise they would apply to
// whatever is drawn next.
void DrawPool::addSourcedRect(DrawMethodType type, const Rect& dest, const TexturePtr& texture, const Rect& src,
                              const Color& color)
{
    if (!dest.isValid() || !src.isValid()) {
        resetOnlyOnceParameters();
        return;
    }
    DrawMethod method;
    method.type = type;
    method.dest = dest;
    method.src = src;
    add(color, texture, method);
}

// The short way needs no reset of the one-shot parameters, since it refuses any draw made while
// one of them is set.
void DrawPool::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    // The common draw takes the short way, which calls nothing before its end; any other goes the whole way.
    if (appendToLastObject(dest, texture, src, color)) return;
    recordTexturedRect(dest, texture, src, color);
}

void DrawPool::recordTexturedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    if (dest.isValid() && src.isValid()) recordSourcedRect(dest, texture, src, color);
    resetOnlyOnceParameters();
}

void DrawPool::addTexturedRect(const Rect& dest, const TexturePtr& texture, const Color& color)
{
    const Rect whole = texture ? Rect(0, 0, texture->getWidth(), texture->getHeight()) : Rect();
    addTexturedRect(dest, texture, whole, color);
}

void DrawPool::addTexturedRepeatedRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    addSourcedRect(DrawMethodType::REPEATED_RECT, dest, texture, src, color);
}

void DrawPool::addFilledRect(const Rect& dest, const Color& color)
{
    if (!dest.isValid()) {
        resetOnlyOnceParameters();
        return;
    }
    DrawMethod method;
    method.type = DrawMethodType::RECT;
    method.dest = dest;
    add(color, nullptr, method);
}

void DrawPool::addVertexColoredRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    recordVertexColoredRect(dest, texture, src, color);
    resetOnlyOnceParameters();
}

// Leaves the one-shot parameters alone, so that addVertexColoredRects can record a whole batch
// under them and reset them once at the end.
void DrawPool::recordVertexColoredRect(const Rect& dest, const TexturePtr& texture, const Rect& src, const Color& color)
{
    if (!dest.isValid() || (texture && !src.isValid())) return;
    DrawMethod method;
    method.type = DrawMethodType::RECT;
    method.dest = dest;
    if (texture) method.src = src;
    record<true>(color, texture, method, nullptr);
}

// Records many rects of one texture and source with a single state hash and a single reservation.
// The result has to match a run of addVertexColoredRect calls, so the hashes are built from the
// same parts in the same order as in updateHash.
void DrawPool::addVertexColoredRects(std::span<const ColoredRect> rects, const TexturePtr& texture, const Rect& src)
{
    // Under a shader program, which may not read vertex colours, each colour is a state of its own.
    if (getCurrentState().shaderProgram) {
        for (const auto& [rect, color] : rects)
            recordVertexColoredRect(rect, texture, src, color);
        resetOnlyOnceParameters();
        return;
    }
    // Looking for a valid rect first lets a batch with nothing to draw leave before it touches the
    // state's hash or creates an object.
    const auto first = std::find_if(rects.begin(), rects.end(), [](const ColoredRect& r) { return r.rect.isValid(); });
    if (first == rects.end() || (texture && !src.isValid())) {
        resetOnlyOnceParameters();
        return;
    }

    // What add and updateHash work out for each draw, and which is the same for every one of them.
    Rect source = src;
    const AtlasRegion* region = nullptr;
    uint64_t hash = stateHash();
    if (texture) {
        if (m_atlas) region = texture->getReadyAtlasRegion(m_atlas->getType());
        if (region) source.translate(region->x, region->y);
        stdext::hashCombine(hash, region ? region->layerTexture->getHash() : texture->getHash());
    }
    // Stored before coordsFor is called, because a new object copies its state, hash included,
    // from here.
    m_states[m_stateIndex].hash = hash;
    const bool hasSource = texture != nullptr;

    auto& list = m_lists[static_cast<size_t>(m_drawOrder)];
    CoordsBuffer* target = nullptr;
    CoordsBuffer::ColoredRectSlots slots{};
    size_t reserved = 0;
    size_t written = 0;
    for (auto it = first; it != rects.end(); ++it) {
        const auto& [dest, color] = *it;
        if (!dest.isValid()) continue;
        // Only a pool with a framebuffer can skip an unchanged frame, so only there is each rect
        // hashed. A rect equal to the one just before it is dropped, as foldDrawHash does for
        // single draws.
        if (m_frameBuffer) {
            uint64_t drawHash = hash;
            drawhash::mix(drawHash, uint64_t{color.rgba()});
            drawhash::mix(drawHash, dest);
            if (hasSource) drawhash::mix(drawHash, source);
            if (drawHash == m_hashStatus.getLastHash()) continue;
            m_hashStatus.insert(drawHash);
        }
        // The object is looked up at the first rect that is really written, so a batch made up of
        // repeats creates none. The reservation covers all that could still follow: if the first 2
        // of 10 rects are skipped, it is 8.
        if (!target) {
            // The state is white because the colours travel with the vertices; this lets rects of
            // different colours share the object.
            target = coordsFor(list, hash, texture, region, Color::white);
            reserved = static_cast<size_t>(rects.end() - it);
            slots = target->reserveColoredRectSlots(reserved, hasSource);
        }
        // A rect is six vertices: 12 floats of position, 12 of texture coordinates and 24 of
        // colour. The third rect written thus starts at float 24 in the first two arrays and at
        // float 48 in the colours.
        VertexArray::writeRect(slots.vertices + written * 12, dest);
        if (hasSource) VertexArray::writeRect(slots.textureCoords + written * 12, source);
        // Read once: the stores below could be the colour's own floats, as far as the compiler knows.
        const std::array<float, 4> channels{color.r(), color.g(), color.b(), color.a()};
        float* out = slots.colors + written * 24;
        for (int vertex = 0; vertex < 6; ++vertex, out += 4)
            std::copy(channels.begin(), channels.end(), out);
        ++written;
    }
    // Rects skipped after the reservation leave slots unused, so the buffer is told both numbers:
    // 8 reserved and 7 written if one more was dropped.
    if (target) target->commitColoredRectSlots(reserved, written, hasSource);
    resetOnlyOnceParameters();
}

void DrawPool::addBoundingRect(const Rect& dest, const Color& color, uint16_t innerLineWidth)
{
    // A line width of 0 would give border strips without any area.
    if (!dest.isValid() || innerLineWidth == 0) {
        resetOnlyOnceParameters();
        return;
    }
    DrawMethod method;
    method.type = DrawMethodType::BOUNDING_RECT;
    method.dest = dest;
    method.intValue = innerLineWidth;
    add(color, nullptr, method);
}

void DrawPool::addFilledTriangle(const Point& a, const Point& b, const Point& c, const Color& color)
{
    // Two equal corners leave no area to fill. Three different corners on one line are not caught
    // here and are recorded.
    if (a == b || a == c || b == c) {
        resetOnlyOnceParameters();
        return;
    }
    DrawMethod method;
    method.type = DrawMethodType::TRIANGLE;
    method.a = a;
    method.b = b;
    method.c = c;
    add(color, nullptr, method);
}

void DrawPool::addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords, const Color& color)
{
    if (!coords) {
        resetOnlyOnceParameters();
        return;
    }
    DrawMethod method;
    add(color, texture, method, coords.get());
}

// Called when the last object of the list cannot take the draw. With m_groupByState the draw joins
// the earlier object of the same state, even with others in between: states A, B, A make two
// objects instead of three, and the second A is drawn before B. Grouping therefore gives up strict
// recording order.
CoordsBuffer* DrawPool::coordsForNewState(std::vector<DrawObject>& list, uint64_t stateHash, const TexturePtr& texture,
                                          const AtlasRegion* region, const Color& color)
{
    if (m_groupByState) {
        // The null entry only reserves the key; it is filled in below once the object has its
        // buffer. The map holds plain pointers to buffers owned by the objects, so it must be
        // cleared before those buffers can go away.
        const auto [it, inserted] = m_stateCoords.try_emplace(stateHash, nullptr);
        if (!inserted) return it->second;
    }
    DrawObject& object = list.emplace_back();
    object.coords = getCoordsBuffer();
    object.state = makeState(texture, region, color);
    if (m_groupByState) m_stateCoords[stateHash] = object.coords.get();
    return object.coords.get();
}

// The helpers below are inline: they run for every draw.
inline __attribute__((always_inline)) CoordsBuffer* DrawPool::coordsFor(std::vector<DrawObject>& list,
                                                                        uint64_t stateHash, const TexturePtr& texture,
                                                                        const AtlasRegion* region, const Color& color)
{
    // Only the last object is tried first, since joining it cannot change the order of the draws.
    return !list.empty() && list.back().canMerge(stateHash)
               ? list.back().coords.get()
               : coordsForNewState(list, stateHash, texture, region, color);
}

// The caller must pass region as null: without an atlas it is left as it came in, and the
// texture's own hash is used.
inline __attribute__((always_inline)) uint64_t DrawPool::sourceOf(const Texture& texture,
                                                                  const AtlasRegion*& region) const
{
    if (m_atlas) region = texture.getReadyAtlasRegion(m_atlas->getType());
    // Draws from one atlas layer share its texture, so they merge into one object.
    return region ? region->layerTexture->getHash() : texture.getHash();
}

// White adds nothing to the hash, and neither does a colour kept per vertex. A plain white draw
// and a vertex-coloured one of the same texture therefore hash alike and can share an object.
inline __attribute__((always_inline)) uint64_t DrawPool::drawStateHash(uint64_t stateHash, uint64_t textureHash,
                                                                       bool hasTexture, const Color& color,
                                                                       bool colorPerVertex)
{
    if (!colorPerVertex && color != Color::white) stdext::hashCombine(stateHash, stdext::fnv1a(color.rgba()));
    if (hasTexture) stdext::hashCombine(stateHash, textureHash);
    return stateHash;
}

// The hash is kept in the current state because makeState copies that state into a new object, and
// later merges compare against the copy. It has to run before coordsFor.
inline __attribute__((always_inline)) uint64_t DrawPool::updateStateHash(uint64_t textureHash, bool hasTexture,
                                                                         const Color& color, bool colorPerVertex)
{
    const uint64_t hash = drawStateHash(stateHash(), textureHash, hasTexture, color, colorPerVertex);
    m_states[m_stateIndex].hash = hash;
    return hash;
}

// False means that the draw repeats the one just before it and is to be left out. Draws from a
// coords buffer are exempt: their vertices are not part of the hash, so two different buffers
// under one state would look the same.
inline __attribute__((always_inline)) bool DrawPool::foldDrawHash(uint64_t drawHash, bool hasCoordsBuffer)
{
    if (!hasCoordsBuffer && drawHash == m_hashStatus.getLastHash()) return false;
    m_hashStatus.insert(drawHash);
    return true;
}

// Mixes destination before source, as updateHash does for a rect, so that a draw has the same hash
// whichever way it was recorded. Were the two to differ, a frame could count as changed merely
// because a draw took the other way.
inline __attribute__((always_inline)) uint64_t DrawPool::sourcedRectDrawHash(uint64_t stateHash, const Rect& dest,
                                                                             const Rect& source)
{
    drawhash::mix(stateHash, dest);
    drawhash::mix(stateHash, source);
    return stateHash;
}

// Works out the state hash in every case, as merging needs it, and the draw hash only for a pool
// with a framebuffer. False means that the caller must record nothing.
inline __attribute__((always_inline)) bool DrawPool::updateHash(const DrawMethod& method, uint64_t textureHash,
                                                                bool hasTexture, const Color& color,
                                                                bool hasCoordsBuffer, bool colorPerVertex,
                                                                bool hasSource)
{
    const uint64_t hash = updateStateHash(textureHash, hasTexture, color, colorPerVertex);
    if (!m_frameBuffer) return true;

    // The draw hash tells a changed frame from an unchanged one, so it covers the whole geometry.
    uint64_t drawHash = hash;
    // Outside the state, the colour must still tell this draw from one of another colour.
    if (colorPerVertex) drawhash::mix(drawHash, uint64_t{color.rgba()});
    switch (method.type) {
    case DrawMethodType::TRIANGLE:
        drawhash::mix(drawHash, method.a);
        drawhash::mix(drawHash, method.b);
        drawhash::mix(drawHash, method.c);
        break;
    case DrawMethodType::BOUNDING_RECT:
        drawhash::mix(drawHash, method.dest);
        drawhash::mix(drawHash, method.intValue);
        break;
    case DrawMethodType::RECT:
    case DrawMethodType::REPEATED_RECT:
        if (method.dest.isValid()) drawhash::mix(drawHash, method.dest);
        if (hasSource) drawhash::mix(drawHash, method.src);
        break;
    }
    return foldDrawHash(drawHash, hasCoordsBuffer);
}

// record<false> of a textured rect, both rects valid, without the DrawMethod and the checks that this case needs
// none of: textured rects are most of what a frame draws.
inline __attribute__((always_inline)) void DrawPool::recordSourcedRect(const Rect& dest, const TexturePtr& texture,
                                                                       const Rect& src, const Color& color)
{
    const AtlasRegion* region = nullptr;
    const uint64_t textureHash = texture ? sourceOf(*texture, region) : 0;
    // The source moves only into an atlas region; read in place otherwise, it is one load for each use below.
    Rect moved;
    const Rect* source = &src;
    if (region) {
        moved = src;
        moved.translate(region->x, region->y);
        source = &moved;
    }
    const uint64_t hash = updateStateHash(textureHash, texture != nullptr, color, false);
    // The draw hash covers the moved source, so a texture that has found a place in the atlas
    // since the last frame makes the frame count as changed.
    if (m_frameBuffer && !foldDrawHash(sourcedRectDrawHash(hash, dest, *source), false)) return;
    coordsFor(m_lists[static_cast<size_t>(m_drawOrder)], hash, texture, region, color)->addSourcedRect(dest, *source);
}

// recordSourcedRect of a draw that joins the last object of its list, for which nothing else has to happen: no
// one-shot value to undo, no state hash to work out, no set of the frame's hashes to keep, and room left in the
// object's arrays. It records the same then, in fewer instructions: nothing on its way is a call, which would make
// the compiler keep more registers; false, with nothing done, for any other draw.
inline __attribute__((always_inline)) bool DrawPool::appendToLastObject(const Rect& dest, const TexturePtr& texture,
                                                                        const Rect& src, const Color& color)
{
    // m_stateHash is read directly further down, so it must be up to date here; recomputing it is
    // left to the long way. The same goes for one-shot values, which would need a reset.
    if (m_onlyOnceFlags != 0 || m_stateHashDirty || !texture || !dest.isValid() || !src.isValid()) return false;
    if (m_frameBuffer && m_hashStatus.keepsSet()) return false;
    std::vector<DrawObject>& list = m_lists[static_cast<size_t>(m_drawOrder)];
    if (list.empty()) return false;
    const DrawObject& last = list.back();
    const AtlasRegion* region = nullptr;
    const uint64_t hash = drawStateHash(m_stateHash, sourceOf(*texture, region), true, color, false);
    // Room is checked before anything is changed, because the append that follows does not grow
    // the arrays and because false promises that nothing was done.
    if (!last.canMerge(hash) || !last.coords->hasRoomForSourcedRect()) return false;
    if (region)
        appendMovedSourcedRect(*last.coords, hash, dest, src, *region);
    else
        appendSourcedRect(*last.coords, hash, dest, src);
    return true;
}

// What appendToLastObject records once it found the object; the state's hash is kept as recordSourcedRect keeps it.
inline __attribute__((always_inline)) void DrawPool::appendSourcedRect(CoordsBuffer& coords, uint64_t hash,
                                                                       const Rect& dest, const Rect& source)
{
    m_states[m_stateIndex].hash = hash;
    // When insertWithoutSet refuses the hash, the rect is not added, yet appendToLastObject still
    // reports the draw as handled. Recording it the long way as well would be wrong.
    if (!m_frameBuffer || m_hashStatus.insertWithoutSet(sourcedRectDrawHash(hash, dest, source)))
        coords.addSourcedRectInRoom(dest, source);
}

// appendSourcedRect with the source moved into the atlas layer; out of line, as its last step, so that the
// translation's registers burden only these draws.
void DrawPool::appendMovedSourcedRect(CoordsBuffer& coords, uint64_t hash, const Rect& dest, const Rect& src,
                                      const AtlasRegion& region)
{
    Rect moved = src;
    moved.translate(region.x, region.y);
    appendSourcedRect(coords, hash, dest, moved);
}

// The general way for all kinds of draw: resolve the texture, hash, find the object, then add the
// geometry. The method's source is changed in place when the texture lies in an atlas, so the
// caller must not use the method again as it was.
template <bool ColorPerVertex>
void DrawPool::record(const Color& color, const TexturePtr& texture, DrawMethod& method, const CoordsBuffer* coords)
{
    // Checked once: each check below would otherwise read the source again after every call.
    const bool hasSource = method.src.isValid();
    const AtlasRegion* region = nullptr;
    uint64_t textureHash = 0;
    if (texture) {
        // A textured draw needs texture coordinates from somewhere: either a valid source rect or
        // a coords buffer with something in it. Without them it is dropped before it can affect
        // any hash.
        if (!hasSource &&
            (!coords || (coords->getVertexCount() == 0 && coords->getTextureCoordArray().vertexCount() == 0))) {
            return;
        }
        textureHash = sourceOf(*texture, region);
        // Moved before hashing, since the hash must describe the texels that are really drawn.
        if (region && hasSource) method.src.translate(region->x, region->y);
    }

    // A shader program may not read vertex colours.
    const bool colorPerVertex = ColorPerVertex && !getCurrentState().shaderProgram;
    if (!updateHash(method, textureHash, texture != nullptr, color, coords != nullptr, colorPerVertex, hasSource)) {
        return;
    }

    // Relies on updateHash having just stored this draw's hash in the current state. A
    // vertex-coloured draw asks for a white state, in line with the hash, which left its colour
    // out.
    CoordsBuffer* const target = coordsFor(m_lists[static_cast<size_t>(m_drawOrder)], getCurrentState().hash, texture,
                                           region, colorPerVertex ? Color::white : color);
    if (coords)
        target->append(*coords);
    else if (method.type == DrawMethodType::RECT && hasSource)
        target->addSourcedRect(method.dest, method.src);
    else if (method.type == DrawMethodType::RECT)
        target->addRect(method.dest);
    else
        addCoords(*target, method);
    // The rect's six vertices. Draws without colours of their own that join such an object are white, as its
    // state is; the release fills their colours in.
    if (colorPerVertex) target->colorLastVertices(color, 6);
}

// Covers the state without texture and colour, which drawStateHash adds for each draw. Values at
// their defaults are left out, so a plain state hashes to 0. A part of the state that affects
// drawing but is missing here would let draws merge that must stay apart.
uint64_t DrawPool::computeStateHash()
{
    const DrawPoolState& state = getCurrentState();
    uint64_t hash = 0;
    // The bind count separates draws made into different temporary framebuffers, which would
    // otherwise merge across a bind when all else is equal.
    if (m_frameBufferDepth != kNoFrameBuffer) stdext::hashCombine(hash, stdext::fnv1a(m_bindCount));
    // The extra bit keeps blend equations apart from composition modes, which are hashed the same
    // way below: equation 3 goes in as 259, mode 3 as 3.
    if (state.blendEquation != kDefaultBlendEquation)
        stdext::hashCombine(hash, stdext::fnv1a(state.blendEquation | 0x100u));
    if (state.compositionMode != 0) stdext::hashCombine(hash, stdext::fnv1a(state.compositionMode));
    if (state.opacity < 1.0f) stdext::hashCombine(hash, stdext::fnv1a(state.opacity));
    // The whole clip: two clips from one corner but of other sizes must not share an object.
    if (state.clipRect.isValid()) drawhash::mix(hash, state.clipRect);
    if (state.shaderProgram) stdext::hashCombine(hash, state.shaderProgram->getHash());
    if (state.transformMatrix != kIdentityMatrix) stdext::hashCombine(hash, state.transformMatrix.hash());
    // Cached until something marks the state as changed; appendToLastObject reads the cached value
    // without calling this.
    m_stateHash = hash;
    m_stateHashDirty = false;
    return hash;
}

// Builds the state of a new object from the current one, including the hash that updateStateHash
// stored there. A texture inside an atlas is replaced by its layer, so the object keeps no
// reference to the single texture.
DrawPoolState DrawPool::makeState(const TexturePtr& texture, const AtlasRegion* region, const Color& color) const
{
    DrawPoolState state = getCurrentState();
    // The comparison avoids a needless write when the colour is already right.
    if (state.color != color) state.color = color;
    if (region) {
        const Texture& layer = *region->layerTexture;
        state.textureId = layer.getId();
        state.textureMatrixId = layer.getTextureMatrixId();
        state.textureUniqueId = static_cast<uint32_t>(region->targetId);
        state.textureStamp = layer.getUpdateCount();
        return state;
    }
    if (!texture) return state;
    // A texture the atlas will never take is named by its id; any other is kept alive, so that it can be
    // created or copied into the atlas when it is drawn.
    if (texture->getId() != 0 && texture->isAtlasManaged() && !(m_atlas && m_atlas->canAdd(*texture))) {
        state.textureId = texture->getId();
        state.textureMatrixId = texture->getTextureMatrixId();
    } else {
        state.texture = texture;
    }
    state.textureUniqueId = texture->getUniqueId();
    state.textureStamp = texture->getUpdateCount();
    return state;
}

// Handles what record has not already dealt with by itself. The geometry is added without colours;
// record adds those afterwards where they are kept per vertex.
void DrawPool::addCoords(CoordsBuffer& coords, const DrawMethod& method)
{
    switch (method.type) {
    case DrawMethodType::RECT:
        coords.addRect(method.dest, method.src);
        break;
    case DrawMethodType::TRIANGLE: {
        const Point& a = method.a;
        const Point& b = method.b;
        const Point& c = method.c;
        const float vertices[] = {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                  static_cast<float>(b.y), static_cast<float>(c.x), static_cast<float>(c.y)};
        coords.appendVertices(vertices, 6);
        break;
    }
    case DrawMethodType::REPEATED_RECT:
        coords.addRepeatedRects(method.dest, method.src);
        break;
    // Four strips that meet without overlapping, so a translucent border is not blended twice at
    // its corners. For corners (0, 0) and (9, 9) with width 2 they are (0, 0) to (7, 1), (8, 0) to
    // (9, 7), (2, 8) to (9, 9) and (0, 2) to (1, 9).
    case DrawMethodType::BOUNDING_RECT: {
        const Rect& d = method.dest;
        const int w = method.intValue;
        coords.addRect(rectFromCorners(d.x1, d.y1, d.x2 - w, d.y1 + w - 1));
        coords.addRect(rectFromCorners(d.x2 - w + 1, d.y1, d.x2, d.y2 - w));
        coords.addRect(rectFromCorners(d.x1 + w, d.y2 - w + 1, d.x2, d.y2));
        coords.addRect(rectFromCorners(d.x1, d.y1 + w, d.x1 + w - 1, d.y2));
        break;
    }
    }
}

// The lists are joined in draw order, so the actions of the map pool run after its draws of lower
// orders, while those of other pools go in with the first.
std::vector<DrawObject>& DrawPool::actionList()
{
    return m_lists[static_cast<size_t>(m_type == DrawPoolType::MAP ? DrawOrder::THIRD : DrawOrder::FIRST)];
}

void DrawPool::addAction(std::function<void()> action, DrawObjectKind kind, uint64_t hash)
{
    addObject(std::move(action), kind, DrawPoolState(), nullptr, hash);
}

// Adds an object of its own without looking for one to merge with. State and coords describe what
// the action draws; the legacy path runs the action and ignores both.
void DrawPool::addObject(std::function<void()> action, DrawObjectKind kind, DrawPoolState state,
                         PooledCoordsBuffer coords, uint64_t hash)
{
    DrawObject& object = actionList().emplace_back();
    object.action = std::move(action);
    object.kind = kind;
    object.state = std::move(state);
    object.coords = std::move(coords);
    // A hash of 0 keeps the object out of the frame's hash, so a change in it does not by itself
    // make the frame count as changed. Unlike a plain draw, an object with a repeated hash is
    // still recorded.
    if (m_frameBuffer && hash != 0 && hash != m_hashStatus.getLastHash()) m_hashStatus.insert(hash);
}

// Texture coordinates are the source divided by scale, with 0 treated as 1. At scale 2 a source at
// (10, 20) that is 32 wide runs from 5 to 21 across and starts at 10 down.
void DrawPool::addScaledTexturedRect(const TexturePtr& texture, const Rect& dest, const Rect& src, uint16_t scale,
                                     std::function<void()> action)
{
    PooledCoordsBuffer coords = getCoordsBuffer();
    // The right and bottom corners are inclusive pixels, so their outer edges lie one further on.
    const auto vertices = quadVertices(static_cast<float>(dest.x1), static_cast<float>(dest.y1),
                                       static_cast<float>(dest.x2 + 1), static_cast<float>(dest.y2 + 1));
    const float s = scale == 0 ? 1.0f : static_cast<float>(scale);
    const float left = static_cast<float>(src.x1) / s;
    const float top = static_cast<float>(src.y1) / s;
    const auto textureCoords =
        quadVertices(left, top, left + static_cast<float>(src.width()) / s, top + static_cast<float>(src.height()) / s);
    coords->appendVertices(vertices.data(), vertices.size());
    coords->appendTextureCoords(textureCoords.data(), textureCoords.size());

    DrawPoolState state;
    state.compositionMode = 1;
    state.texture = texture;
    if (texture) state.textureUniqueId = texture->getUniqueId();
    addObject(std::move(action), DrawObjectKind::ScaledTexturedRect, std::move(state), std::move(coords), 0);
}

void DrawPool::addSegments(const std::vector<PointF>& points, uint16_t width, const Color& color,
                           std::function<void()> action)
{
    addPolyline(Polyline(points, width), color, std::move(action));
}

// The current state is kept apart from its colour and texture: a line has no texture coordinates,
// so every texture field is cleared. A line without triangles still adds its object, and with it
// the action.
void DrawPool::addPolyline(const Polyline& line, const Color& color, std::function<void()> action)
{
    PooledCoordsBuffer coords = getCoordsBuffer();
    if (!line.triangles.empty()) coords->appendVertices(line.triangles.data(), line.triangles.size());

    DrawPoolState state = currentState();
    state.color = color;
    state.texture = nullptr;
    state.textureId = 0;
    state.textureMatrixId = 0;
    state.textureUniqueId = 0;
    addObject(std::move(action), DrawObjectKind::Segments, std::move(state), std::move(coords), 0);
}

// The pixels are copied, so the caller may reuse its memory at once; count is in bytes. The upload
// waits here until release publishes it, which happens even when the frame itself is unchanged.
void DrawPool::addTextureUpload(uint32_t textureId, const Size& size, const uint8_t* pixels, size_t count)
{
    if (textureId == 0 || !pixels || count == 0) return;
    m_textureUploads.push_back({textureId, size, std::vector<uint8_t>(pixels, pixels + count)});
}

// Part of the frame parameters, which are published with every release, so a new value takes
// effect without the pool being redrawn. beginRecording does not reset them.
void DrawPool::setShaderParams(uint16_t materialId, const std::array<float, 20>& params, float compositeOpacity,
                               const std::array<uint32_t, 3>& materialTextures)
{
    m_recording.shaderParams = {materialId, materialTextures, params, compositeOpacity};
}

// Moves list to the end of target and leaves it empty. If the seam joins two objects of one state,
// they become one: a target ending in A and a list of A, B give a longer A followed by B.
void DrawPool::appendList(std::vector<DrawObject>& target, std::vector<DrawObject>& list)
{
    if (list.empty()) return;
    size_t first = 0;
    if (!target.empty()) {
        DrawObject& last = target.back();
        DrawObject& head = list.front();
        // An object with an action must stay whole, since appending only its coords would lose the
        // action.
        if (last.canMerge(head.state.hash) && head.coords && !head.action) {
            last.coords->append(*head.coords);
            first = 1;
        }
    }
    // Here first is still 0, as only a target that has objects can take the head, so swapping the
    // whole list loses nothing.
    if (target.empty()) {
        target.swap(list);
    } else {
        target.insert(target.end(), std::make_move_iterator(list.begin() + static_cast<std::ptrdiff_t>(first)),
                      std::make_move_iterator(list.end()));
    }
    list.clear();
}

// Fixes the order of everything recorded so far: later draws come after it, whatever their draw
// order. The map must be emptied too, or a later draw could join an object from before the flush,
// or follow a pointer to a buffer that appendList merged away.
void DrawPool::flush()
{
    clearKeepingStorage(m_stateCoords);
    for (auto& list : m_lists)
        appendList(m_objects, list);
}
