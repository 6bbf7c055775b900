/*
 * Folds a program into one 64-bit value, starting from a seed supplied by the caller. The passes
 * are walked in order, and for each packet its fields go in first and then the vertex data it
 * covers, so a change of order changes the value as well. A new packet field that affects the
 * picture has to be added to the packet step, or a change in it goes unnoticed.
 */
#include "framework/render/frame/programsignature.h"

#include "framework/render/frame/poolprogram.h"
#include "framework/stdext/hash.h"

#include <cstring>
#include <type_traits>

namespace {

// FNV-1a over 64-bit words of two floats each.
template <typename Count> uint64_t fnvOfWords(const float* floats, Count words)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (uint32_t index = 0; index < words; ++index, floats += 2) {
        uint64_t word = 0;
        // Copies the bits of two floats at once. Bits are what counts, so 0.0 and -0.0 hash
        // differently here.
        std::memcpy(&word, floats, sizeof(word));
        hash ^= word;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The vertices' words, `words` per vertex, folded to 32 bits of spread.
uint64_t hashVertices(const float* floats, uint32_t firstVertex, uint32_t count, uint32_t words = 1)
{
    // A vertex takes two floats per word: vertex 10 starts at float 20 with one word and at float
    // 40 with two.
    const float* vertex = floats + static_cast<size_t>(firstVertex) * 2 * words;
    const uint32_t total = count * words;
    // A rect's six vertices, what most packets hold, in a loop of known length that unrolls.
    const uint64_t hash =
        total == 6 ? fnvOfWords(vertex, std::integral_constant<uint32_t, 6>{}) : fnvOfWords(vertex, total);
    // Multiplying carries changes only upwards, so the low bits would know little of the upper
    // float of each word; this folds the high half down onto them.
    return hash ^ (hash >> 32);
}

uint64_t scissorHash(const RenderPacket& packet)
{
    if (!packet.scissor.isValid()) return 1;
    // Multiplied as unsigned, where overflow wraps; the same product in signed arithmetic would be
    // undefined.
    const auto x = static_cast<int32_t>(static_cast<uint32_t>(packet.scissor.x1) * 76963u);
    const auto y = static_cast<int32_t>(static_cast<uint32_t>(packet.scissor.y1) * 76963u);
    const auto mixed = static_cast<int32_t>(static_cast<uint32_t>(x ^ 0x1E8537) * 54059u);
    return static_cast<uint64_t>(static_cast<int64_t>(mixed) ^ static_cast<int64_t>(y));
}

class PacketHasher
{
public:
    // Keeps a reference, so the coordinates must outlive the hasher.
    explicit PacketHasher(const CoordsBuffer& coords) : m_coords(coords) {}

    void combine(uint64_t& seed, const RenderPacket& packet)
    {
        using stdext::hashCombine;
        hashCombine(seed, stdext::fnv1a(packet.firstVertex));
        hashCombine(seed, m_vertexCount(packet.vertexCount));
        hashCombine(seed, m_texture(packet.texture));
        hashCombine(seed, m_textureMatrixId(packet.textureMatrixId));
        hashCombine(seed, m_materialId(packet.materialId));
        hashCombine(seed, m_compositionMode(packet.compositionMode));
        // The flag itself is the index: false picks the first entry, true the second.
        hashCombine(seed, kBoolHashes[packet.blendEnabled]);
        hashCombine(seed, kBoolHashes[packet.alphaWrite]);
        hashCombine(seed, kBoolHashes[packet.textured]);
        hashCombine(seed, m_opacity(packet.opacity));
        hashCombine(seed, packet.color.rgba());
        // A rectangle left in a packet whose scissor is off does not affect the value.
        if (packet.scissorEnabled) hashCombine(seed, scissorHash(packet));
        // An identity transform adds nothing, which saves hashing the matrix for it.
        if (packet.transform != m_identity) hashCombine(seed, packet.transform.hash());
        // Without vertices there is no range to read from the arrays below.
        if (packet.vertexCount == 0) return;
        hashCombine(seed, hashVertices(m_coords.getVertexArray().data(), packet.firstVertex, packet.vertexCount));
        if (packet.textured)
            hashCombine(seed,
                        hashVertices(m_coords.getTextureCoordArray().data(), packet.firstVertex, packet.vertexCount));
        // Two words of a vertex's four colour floats; a packet without its own colours adds nothing.
        if (packet.vertexColored)
            hashCombine(seed, hashVertices(m_coords.getColorArray().data(), packet.firstVertex, packet.vertexCount, 2));
    }

private:
    // Small values are hashed as 32-bit words.
    template <typename T> struct Widened
    {
        uint64_t operator()(T value) { return hash(static_cast<uint32_t>(value)); }
        stdext::RepeatedHash<uint32_t> hash;
    };
    inline static const uint64_t kBoolHashes[2] = {stdext::fnv1a(uint32_t{0}), stdext::fnv1a(uint32_t{1})};

    const CoordsBuffer& m_coords;
    // Default-constructed, and the value transforms are compared with above.
    const Matrix3 m_identity;
    stdext::RepeatedHash<uint32_t> m_vertexCount;
    stdext::RepeatedHash<uint32_t> m_texture;
    stdext::RepeatedHash<uint16_t> m_textureMatrixId;
    stdext::RepeatedHash<uint16_t> m_materialId;
    Widened<uint8_t> m_compositionMode;
    stdext::RepeatedHash<float> m_opacity;
};

} // namespace

uint64_t programSignature(const PoolProgram& program, uint64_t seed)
{
    PacketHasher hasher(program.coords);
    for (const RenderPass& pass : program.passes) {
        // Target and load operation count even for a pass without packets, so an added empty pass
        // changes the signature.
        stdext::hashCombine(seed, stdext::fnv1a(pass.target));
        stdext::hashCombine(seed, stdext::fnv1a(static_cast<uint32_t>(pass.loadOp)));
        for (const RenderPacket& packet : pass.packets)
            hasher.combine(seed, packet);
    }
    return seed;
}
