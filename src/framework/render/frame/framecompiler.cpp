/*
 * Turns the draw objects a pool recorded into passes of packets over one shared coordinate buffer,
 * then signs the result. The compiler walks the objects once with a stack of open passes: a
 * drawing adds a packet to the top entry, a framebuffer bind flushes the top and pushes a new
 * entry, and a release pops that entry and draws its texture into the one beneath. Passes are
 * stored in the order they are flushed, so a nested framebuffer is filled before the packet that
 * samples it. The pool's state is gathered into a plain source first, and a callback installed on
 * DrawPool runs both steps.
 */
#include "framework/render/frame/framecompiler.h"

#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpool.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/frame/programsignature.h"
#include "framework/render/frame/scissor.h"
#include "framework/stdext/hash.h"

#include <algorithm>

namespace {

// A pass being filled; a nested framebuffer interrupts it and it goes on as a further pass afterwards.
struct WorkPass
{
    RenderPass pass;
    // Handed to clipToScissor together with each clip rectangle; stays 1 unless the pool has its
    // own framebuffer.
    float scale = 1.0f;
    bool alphaWrite = true;
    // True once a part of this pass is in the program. Later parts then load with Keep, as a
    // second clear would wipe what the first part drew.
    bool emitted = false;
};

// Serves a single compile: the seed and the blend flag are not reset by a run. It holds references
// to the source and the program, so both must outlive it.
class Compiler
{
public:
    Compiler(const CompileSource& source, PoolProgram& program) : m_source(source), m_program(program) {}

    void run()
    {
        // The base entry stays at the bottom for the whole walk, because a release refuses to pop
        // it; m_stack.back() is therefore valid in every helper.
        m_stack.push_back(basePass());
        for (const DrawObject& object : *m_source.objects)
            compileObject(object);
        // Entries above the base are binds that were never released. The loop below still emits
        // them, innermost first, but no packet composites them.
        if (m_stack.size() > 1) m_program.errors.emplace_back("unbalanced framebuffer bind/release");
        while (!m_stack.empty()) {
            // An entry that was never emitted goes out even without packets, so an empty recording
            // still clears the pool's framebuffer. One that was emitted and got nothing since adds
            // no further pass.
            if (!m_stack.back().pass.packets.empty() || !m_stack.back().emitted) emit(m_stack.back());
            m_stack.pop_back();
        }
        if (m_source.target) placeComposite();
        // Reads the finished passes, the coordinates and the seed, so it has to follow the last
        // emit.
        m_program.signature = programSignature(m_program, m_seed);
        // The pointer leads to a member of the program itself and holds only while the program
        // stays at its address.
        for (RenderPass& pass : m_program.passes)
            pass.coords = &m_program.coords;
    }

private:
    WorkPass basePass()
    {
        WorkPass work;
        RenderPass& pass = work.pass;
        pass.packets = m_program.takePacketStorage();
        if (const auto& target = m_source.target) {
            pass.target = RenderTarget::poolHandle(m_source.poolType);
            pass.viewport = Rect(0, 0, target->size.width(), target->size.height());
            pass.targetSize = target->size;
            pass.clearColor = m_source.clearColor;
            pass.loadOp = LoadOp::Clear;
            pass.label = "pool-target";
            work.scale = target->scale;
            work.alphaWrite = target->alphaWriting;
        } else {
            pass.target = RenderTarget::kBackbuffer;
            pass.viewport = Rect(0, 0, m_source.screenSize.width(), m_source.screenSize.height());
            // The screen keeps what is already on it; a clear here would wipe it.
            pass.loadOp = LoadOp::Keep;
            pass.label = "pool-direct";
            work.alphaWrite = false;
        }
        return work;
    }

    void compileObject(const DrawObject& object)
    {
        // The framebuffer operation decides first: a bind or release object never reaches the
        // geometry path below, whatever else it carries.
        switch (object.frameBufferOp) {
        case FrameBufferOp::Bind:
            bindTransient(object);
            return;
        case FrameBufferOp::Release:
            releaseTransient(object);
            return;
        case FrameBufferOp::None:
            break;
        }
        if (!object.action) {
            emitObject(object);
            return;
        }
        switch (object.kind) {
        case DrawObjectKind::MapAreaBegin:
            // The flag belongs to the compiler, not to a pass, so packets of framebuffers bound
            // inside the map area and their composites are unblended too.
            m_blendDisabled = true;
            return;
        case DrawObjectKind::MapAreaEnd:
            m_blendDisabled = false;
            return;
        // These kinds add no packet and are no error either.
        case DrawObjectKind::FrameBufferPlacement:
        case DrawObjectKind::MapViewEvent:
            return;
        // Drawn from the coordinates recorded with the object; the action itself is not called.
        case DrawObjectKind::Segments:
        case DrawObjectKind::ScaledTexturedRect:
            emitObject(object);
            return;
        case DrawObjectKind::Plain:
            break;
        }
        // A callback of unknown effect cannot be turned into packets. The error marks the whole
        // program as incomplete.
        m_program.errors.emplace_back("untagged action callback");
    }

    void bindTransient(const DrawObject& object)
    {
        WorkPass& top = m_stack.back();
        // What was drawn before the bind has to run before the nested pass. An outer pass not
        // emitted so far goes out even when empty, which puts its clear first.
        if (!top.pass.packets.empty() || !top.emitted) emit(top);
        // The base entry counts, so the first nested bind sees depth 1 and takes slot 0, the next
        // one inside it depth 2 and slot 1.
        const size_t depth = m_stack.size();
        if (depth > RenderTarget::kTransientSlots) {
            m_program.errors.emplace_back("temporary framebuffer nesting deeper than the handle space allows");
            return;
        }
        WorkPass work;
        work.pass.packets = m_program.takePacketStorage();
        // Two binds in a row at the same depth share a handle. That works because the second bind
        // flushes the outer pass first: the packet sampling the first framebuffer runs before the
        // second one clears it.
        work.pass.target = RenderTarget::transientHandle(m_source.poolType, static_cast<uint32_t>(depth - 1));
        work.pass.viewport = Rect(0, 0, object.frameBufferSize.width(), object.frameBufferSize.height());
        work.pass.loadOp = LoadOp::Clear;
        work.pass.label = "transient";
        work.alphaWrite = true;
        m_stack.push_back(std::move(work));
    }

    void releaseTransient(const DrawObject& object)
    {
        if (m_stack.size() == 1) {
            m_program.errors.emplace_back("releaseFrameBuffer without a matching bind");
            return;
        }
        WorkPass inner = std::move(m_stack.back());
        // Popped before the scissor and the packet are made: both use the top entry, and the
        // composite belongs to the outer pass.
        m_stack.pop_back();
        // Only the packets are moved out by this, so the viewport and target of the inner pass can
        // still be read below.
        if (!inner.pass.packets.empty() || !inner.emitted) emit(inner);
        // As for geometry: a clip that misses the target hides the composite, which unclipped would show.
        const Scissor scissor = scissorOf(object.state);
        if (scissor.clipsEverything()) return;

        const Rect whole(0, 0, inner.pass.viewport.width(), inner.pass.viewport.height());
        CoordsBuffer& coords = m_program.coords;
        // Taken before the rectangle is added, so it is the index of the first of its six
        // vertices.
        const auto first = static_cast<uint32_t>(coords.getVertexCount());
        // Sampled as the painter's path composites a released framebuffer.
        switch (static_cast<FrameBuffer::Flip>(object.flipDirection)) {
        case FrameBuffer::Flip::Horizontal:
            coords.addHorizontallyFlippedRect(object.destRect, whole);
            break;
        case FrameBuffer::Flip::Vertical:
            coords.addUpsideDownRect(object.destRect, whole);
            break;
        default: {
            // Laid out like the positions even for a target of no size, for which addRect(dest, src) adds no texels.
            float texels[12];
            VertexArray::writeRect(texels, whole);
            coords.addRect(object.destRect);
            coords.appendTextureCoords(texels, 12);
            break;
        }
        }

        RenderPacket& packet = addPacket(object.state, scissor);
        packet.firstVertex = first;
        packet.vertexCount = 6;
        packet.textured = true;
        // A framebuffer handle here, not a texture's unique id.
        packet.texture = inner.pass.target;
        // Opacity comes from the object and the mode is fixed at 0; the opacity and composition
        // mode of the state are not used for a composite.
        packet.opacity = object.opacity;
        packet.compositionMode = 0;
    }

    void emitObject(const DrawObject& object)
    {
        if (!object.coords) return;
        const DrawPoolState& state = object.state;
        const Scissor scissor = scissorOf(state);
        // A clip that misses the target draws nothing; unclipped it would draw everywhere.
        if (scissor.clipsEverything()) return;
        // Appended only after the clip check, so a hidden object leaves neither vertices in the
        // buffer nor a trace in the seed.
        const CoordsRange range = m_program.coords.append(*object.coords);
        if (range.vertexCount == 0) return;

        RenderPacket& packet = addPacket(state, scissor);
        packet.firstVertex = range.firstVertex;
        packet.vertexCount = range.vertexCount;
        // Needs both texture coordinates and a texture id. If either is missing the packet is
        // untextured and its texture id is 0.
        packet.textured = range.textured && state.textureUniqueId != 0;
        packet.vertexColored = range.colored;
        packet.texture = packet.textured ? state.textureUniqueId : 0;
        packet.textureMatrixId = state.textureMatrixId;
        packet.opacity = state.opacity;
        // Modes 1 to 5 pass through and the rest become 0: 3 stays 3, while 6 gives 0.
        packet.compositionMode =
            state.compositionMode >= 1 && state.compositionMode <= 5 ? static_cast<uint8_t>(state.compositionMode) : 0;

        // A packet names its texture only by id. Stamp and update count go into the seed so that
        // new pixels in the same texture change the signature; otherwise the pool's framebuffer
        // would be kept with the old picture.
        stdext::hashCombine(m_seed, m_textureIdHash(state.textureId));
        stdext::hashCombine(m_seed, m_textureStampHash(state.textureStamp));
        if (state.texture) stdext::hashCombine(m_seed, m_updateCountHash(state.texture->getUpdateCount()));
    }

    // A packet in the top pass with the fields every packet takes from its state; the caller sets the rest.
    [[gnu::always_inline]] RenderPacket& addPacket(const DrawPoolState& state, const Scissor& scissor)
    {
        WorkPass& top = m_stack.back();
        // The reference holds only until the next packet is added to this pass, since the vector
        // may then move its storage.
        RenderPacket& packet = top.pass.packets.emplace_back();
        // Most states draw with the default program; the lookup is for the others.
        packet.materialId = state.shaderProgram ? DrawPoolManager::getMaterialId(state.shaderProgram.get()) : 0;
        packet.materialTextures = materialTexturesOf(state.shaderProgram.get());
        packet.transform = state.transformMatrix;
        packet.color = state.color;
        packet.blendEnabled = !m_blendDisabled;
        packet.alphaWrite = top.alphaWrite;
        packet.scissor = scissor.rect;
        packet.scissorEnabled = scissor.enabled;
        keep(state.texture);
        return packet;
    }

    Scissor scissorOf(const DrawPoolState& state) const
    {
        // Most states clip nothing.
        if (!state.clipRect.isValid()) return {};
        const WorkPass& top = m_stack.back();
        return clipToScissor(state.clipRect, top.pass.targetRect(), top.scale);
    }

    // Collects up to three texture ids without gaps: a list of null, A, B gives A, B, 0. Textures
    // after the third are neither listed nor kept; without a shader all three ids are 0.
    std::array<uint32_t, 3> materialTexturesOf(const PainterShaderProgram* shader)
    {
        std::array<uint32_t, 3> ids{};
        if (!shader) return ids;
        size_t next = 0;
        for (const TexturePtr& texture : shader->copyMultiTextures()) {
            if (!texture) continue;
            if (next == ids.size()) break;
            ids[next++] = texture->getUniqueId();
            keep(texture);
        }
        return ids;
    }

    void keep(const TexturePtr& texture)
    {
        if (!texture) return;
        // A frame draws from a handful of textures, each many times: looking back over the last eight kept keeps
        // each of up to eight textures once, where every copy would cost an atomic count step now and a visit when
        // the frame's textures are prepared.
        std::vector<TexturePtr>& kept = m_program.keptTextures;
        const size_t recent = std::min(kept.size(), kRecentlyKept);
        // Goes from the newest entry backwards: with three kept, the indices are 2, 1, 0. A
        // texture last kept more than eight entries ago is added again, so the list may hold
        // duplicates.
        for (size_t back = 1; back <= recent; ++back)
            if (kept[kept.size() - back] == texture) return;
        kept.push_back(texture);
    }

    // Copies the pass's settings and moves its packets into the program, leaving the entry usable.
    // A cleared pass interrupted once thus becomes two passes on the same target, the first with
    // Clear and the second with Keep.
    void emit(WorkPass& work)
    {
        RenderPass pass;
        pass.target = work.pass.target;
        pass.loadOp = work.emitted ? LoadOp::Keep : work.pass.loadOp;
        pass.clearColor = work.pass.clearColor;
        pass.viewport = work.pass.viewport;
        pass.targetSize = work.pass.targetSize;
        pass.label = work.pass.label;
        pass.packets = std::move(work.pass.packets);
        // Gives the entry an empty list again, reusing storage of the previous compile if some is
        // left.
        work.pass.packets = m_program.takePacketStorage();
        work.emitted = true;
        m_program.passes.push_back(std::move(pass));
    }

    // Reads the optional target without a check, so it may run only when the source has one.
    void placeComposite()
    {
        const CompileTarget& target = *m_source.target;
        m_program.poolTarget = true;
        m_program.targetHandle = RenderTarget::poolHandle(m_source.poolType);
        m_program.compositeBlend = !target.disableBlend;
        m_program.compositeAlphaWrite = false;
        m_program.placeComposite(target.size, m_source.destRect, m_source.srcRect, m_source.shaderParams);
    }

    static constexpr size_t kRecentlyKept = 8;

    const CompileSource& m_source;
    PoolProgram& m_program;
    // Innermost open pass last. A push may move the entries, so a reference to the top must not be
    // used after one.
    std::vector<WorkPass> m_stack;
    bool m_blendDisabled = false;
    // Texture ids, stamps and update counts in drawing order; the signature starts from this
    // value.
    uint64_t m_seed = 0;
    stdext::RepeatedHash<uint32_t> m_textureIdHash;
    stdext::RepeatedHash<uint32_t> m_textureStampHash;
    stdext::RepeatedHash<uint32_t> m_updateCountHash;
};

} // namespace

void compileProgram(const CompileSource& source, PoolProgram& program)
{
    // The compiler only appends, so passes, vertices and errors of the previous compile must go
    // first. This also sets the old packet storage aside for reuse.
    program.clear();
    program.poolType = source.poolType;
    program.usesAtlas = source.usesAtlas;
    Compiler(source, program).run();
}

CompileSource compileSourceOf(const DrawPool& pool, const Size& screenSize)
{
    CompileSource source;
    source.poolType = static_cast<uint8_t>(pool.getType());
    // Only a pointer is taken: the recording must stay in place and unchanged until the compile is
    // done.
    source.objects = &pool.getRecordedObjects();
    // The framebuffer's flags are set once, when the pool is made; its size and scale come from the pool.
    const FrameBufferPtr& frameBuffer = pool.getFrameBuffer();
    // Both the framebuffer and its extent are needed. If one is missing the target stays empty and
    // the pool is compiled for the screen.
    if (const auto extent = pool.getFrameBufferExtent(); frameBuffer && extent)
        source.target =
            CompileTarget{extent->size, extent->scale, frameBuffer->isAlphaWriting(), frameBuffer->isBlendDisabled()};
    source.clearColor = pool.getClearColor();
    source.destRect = pool.getDestRect();
    source.srcRect = pool.getSrcRect();
    source.shaderParams = pool.getShaderParams();
    source.usesAtlas = pool.getAtlas() != nullptr;
    source.screenSize = screenSize;
    return source;
}

namespace {

void compileForViewport(const DrawPool& pool, PoolProgram& program)
{
    // The viewport size is asked for at each compile, so a resized window counts from the next
    // recording on. The temporary source lives until the call returns, which covers the reference
    // the compiler holds.
    compileProgram(compileSourceOf(pool, g_graphics.getViewportSize()), program);
}

} // namespace

void installFrameCompiler()
{
    // Set on the class, not on one pool, so a single call covers them all.
    DrawPool::setFrameCompiler(&compileForViewport);
}

void removeFrameCompiler()
{
    DrawPool::setFrameCompiler(nullptr);
}
