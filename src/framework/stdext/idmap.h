#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace stdext {

// A hash map from non-zero 32-bit ids to values, for tables that gain and lose entries all the time: open
// addressing with linear probing, and removal moves the later entries of its run back instead of leaving a
// tombstone, so lookups never grow slower with churn. Id 0 marks a free slot. Pointers to values are valid
// until the next insertion or removal.
template <typename Value> class IdMap
{
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Null when absent.
    Value* find(uint32_t id)
    {
        if (m_size == 0) return nullptr;
        const size_t slot = slotOf(id);
        return m_slots[slot].id == id ? &m_slots[slot].value : nullptr;
    }

    // The id's value, default-constructed when absent.
    Value& operator[](uint32_t id)
    {
        if ((m_size + 1) * 2 > m_slots.size()) grow();
        Slot& slot = m_slots[slotOf(id)];
        if (slot.id == 0) {
            slot.id = id;
            ++m_size;
        }
        return slot.value;
    }

    // Removes the id's entry and gives its value; none when the id is absent.
    std::optional<Value> take(uint32_t id)
    {
        if (m_size == 0) return std::nullopt;
        size_t hole = slotOf(id);
        if (m_slots[hole].id != id) return std::nullopt;
        std::optional<Value> taken = std::move(m_slots[hole].value);
        // Each later entry of the run that may live in the hole (its home is not between the hole and it)
        // moves there, and its old slot becomes the hole.
        for (size_t slot = next(hole); m_slots[slot].id != 0; slot = next(slot)) {
            const size_t home = homeOf(m_slots[slot].id);
            const bool homeAfterHole = hole <= slot ? hole < home && home <= slot : hole < home || home <= slot;
            if (homeAfterHole) continue;
            m_slots[hole] = std::move(m_slots[slot]);
            hole = slot;
        }
        m_slots[hole] = Slot{};
        --m_size;
        return taken;
    }

private:
    struct Slot
    {
        uint32_t id = 0;
        Value value{};
    };

    // Fibonacci hashing: consecutive ids, as unique ids are, land far apart.
    size_t homeOf(uint32_t id) const { return (id * 0x9E3779B9u) >> m_shift; }
    size_t next(size_t slot) const { return (slot + 1) & (m_slots.size() - 1); }
    // The id's slot, or the free slot that ends its run.
    size_t slotOf(uint32_t id) const
    {
        size_t slot = homeOf(id);
        while (m_slots[slot].id != id && m_slots[slot].id != 0)
            slot = next(slot);
        return slot;
    }

    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        const size_t capacity = old.empty() ? 16 : old.size() * 2;
        m_slots = std::vector<Slot>(capacity);
        m_shift = 32 - std::countr_zero(capacity);
        for (Slot& slot : old) {
            if (slot.id != 0) m_slots[slotOf(slot.id)] = std::move(slot);
        }
    }

    std::vector<Slot> m_slots;
    int m_shift = 32;
    size_t m_size = 0;
};

} // namespace stdext
