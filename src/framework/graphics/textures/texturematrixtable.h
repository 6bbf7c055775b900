#pragma once

#include "framework/geometry/size.h"
#include "framework/graphics/matrix3.h"

#include <absl/container/flat_hash_map.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

// The texture matrices that every texture refers to by a 16-bit index: one per distinct size and
// orientation, mapping texel coordinates to 0-1. Textures are sized on any thread, so appending is
// serialised; the slots never move, so the painter reads them without a lock while others append.
class TextureMatrixTable
{
public:
    static constexpr size_t kCapacity = 65536;

    ~TextureMatrixTable() { clear(); }

    uint16_t getMatrixId(const Size& size, bool upsideDown);
    // Null for an index that holds no matrix yet.
    const Matrix3* getMatrix(uint16_t index) const { return m_slots[index].load(std::memory_order_acquire); }
    size_t size() const;
    void clear();

    // Maps the pixel (x, y) to (x / width, y / height), or to 1 - y / height for an upside-down texture.
    static Matrix3 buildTextureMatrix(const Size& size, bool upsideDown);

private:
    mutable std::mutex m_mutex;
    absl::flat_hash_map<uint64_t, uint16_t> m_ids;
    std::array<std::atomic<const Matrix3*>, kCapacity> m_slots{};
    bool m_reportedFull = false;
};
