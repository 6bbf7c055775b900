#include "framework/render/frame/programsignature.h"

#include "framework/render/frame/poolprogram.h"
#include "framework/stdext/hash.h"

#include <cstring>

namespace {

// FNV-1a over 64-bit words of one vertex (two floats) each, folded to 32 bits of spread.
uint64_t hashVertices(const float* floats, uint32_t firstVertex, uint32_t count)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    const float* vertex = floats + static_cast<size_t>(firstVertex) * 2;
    for (uint32_t index = 0; index < count; ++index, vertex += 2) {
        uint64_t word = 0;
        std::memcpy(&word, vertex, sizeof(word));
        hash ^= word;
        hash *= 0x100000001b3ULL;
    }
    return hash ^ (hash >> 32);
}

uint64_t scissorHash(const RenderPacket& packet)
{
    if (!packet.scissor.isValid()) return 1;
    const auto x = static_cast<int32_t>(static_cast<uint32_t>(packet.scissor.x1) * 76963u);
    const auto y = static_cast<int32_t>(static_cast<uint32_t>(packet.scissor.y1) * 76963u);
    const auto mixed = static_cast<int32_t>(static_cast<uint32_t>(x ^ 0x1E8537) * 54059u);
    return static_cast<uint64_t>(static_cast<int64_t>(mixed) ^ static_cast<int64_t>(y));
}

void combinePacket(uint64_t& seed, const RenderPacket& packet, const CoordsBuffer& coords)
{
    using stdext::fnv1a;
    using stdext::hashCombine;
    hashCombine(seed, fnv1a(packet.firstVertex));
    hashCombine(seed, fnv1a(packet.vertexCount));
    hashCombine(seed, fnv1a(packet.texture));
    hashCombine(seed, fnv1a(packet.textureMatrixId));
    hashCombine(seed, fnv1a(packet.materialId));
    hashCombine(seed, fnv1a(static_cast<uint32_t>(packet.compositionMode)));
    hashCombine(seed, fnv1a(static_cast<uint32_t>(packet.blendEnabled)));
    hashCombine(seed, fnv1a(static_cast<uint32_t>(packet.alphaWrite)));
    hashCombine(seed, fnv1a(static_cast<uint32_t>(packet.textured)));
    hashCombine(seed, fnv1a(packet.opacity));
    hashCombine(seed, packet.color.rgba());
    if (packet.scissorEnabled) hashCombine(seed, scissorHash(packet));
    static const Matrix3 identity;
    if (packet.transform != identity) hashCombine(seed, packet.transform.hash());
    if (packet.vertexCount == 0) return;
    hashCombine(seed, hashVertices(coords.getVertexArray().data(), packet.firstVertex, packet.vertexCount));
    if (packet.textured)
        hashCombine(seed, hashVertices(coords.getTextureCoordArray().data(), packet.firstVertex, packet.vertexCount));
}

} // namespace

uint64_t programSignature(const PoolProgram& program, uint64_t seed)
{
    for (const RenderPass& pass : program.passes) {
        stdext::hashCombine(seed, stdext::fnv1a(pass.target));
        stdext::hashCombine(seed, stdext::fnv1a(static_cast<uint32_t>(pass.loadOp)));
        for (const RenderPacket& packet : pass.packets)
            combinePacket(seed, packet, program.coords);
    }
    return seed;
}
