/*
 * Hands out one matrix index per distinct size and orientation. The mutex guards the key map and
 * the appending, while readers load the slots atomically without it.
 */
#include "framework/graphics/textures/texturematrixtable.h"

#include "framework/core/logger.h"

namespace {

uint64_t keyOf(const Size& size, bool upsideDown)
{
    // Bit 0 holds the orientation, the width starts at bit 1 and the height at bit 33, so a 32x64
    // upright texture gets (32 << 1) | (64 << 33).
    return static_cast<uint64_t>(upsideDown) | static_cast<uint64_t>(static_cast<uint32_t>(size.width())) << 1 |
           static_cast<uint64_t>(static_cast<uint32_t>(size.height())) << 33;
}

} // namespace

Matrix3 TextureMatrixTable::buildTextureMatrix(const Size& size, bool upsideDown)
{
    const float scale = upsideDown ? -1.0f : 1.0f;
    // With height 64, an upside-down y of 16 maps to 1 - 16/64 = 0.75.
    const float shift = upsideDown ? 1.0f : 0.0f;
    return Matrix3({1.0f / static_cast<float>(size.width()), 0.0f, 0.0f, 0.0f,
                    scale / static_cast<float>(size.height()), 0.0f, 0.0f, shift, 1.0f});
}

uint16_t TextureMatrixTable::getMatrixId(const Size& size, bool upsideDown)
{
    const uint64_t key = keyOf(size, upsideDown);
    std::lock_guard lock(m_mutex);
    if (const auto it = m_ids.find(key); it != m_ids.end()) return it->second;

    if (m_ids.size() == kCapacity) {
        // Every index is taken: the texture shares the first matrix rather than overwriting another's.
        if (!m_reportedFull) {
            m_reportedFull = true;
            g_logger.error("texture matrix table is full ({} sizes); textures of new sizes map with the first matrix",
                           kCapacity);
        }
        return 0;
    }
    const auto index = static_cast<uint16_t>(m_ids.size());
    m_ids.emplace(key, index);
    // The release store pairs with getMatrix's acquire load, so a reader that sees the pointer
    // sees a finished matrix.
    m_slots[index].store(new Matrix3(buildTextureMatrix(size, upsideDown)), std::memory_order_release);
    return index;
}

size_t TextureMatrixTable::size() const
{
    std::lock_guard lock(m_mutex);
    return m_ids.size();
}

void TextureMatrixTable::clear()
{
    std::lock_guard lock(m_mutex);
    // Pointers obtained from getMatrix dangle after this.
    for (size_t i = 0; i < m_ids.size(); ++i)
        delete m_slots[i].exchange(nullptr, std::memory_order_acq_rel);
    m_ids.clear();
    m_reportedFull = false;
}
