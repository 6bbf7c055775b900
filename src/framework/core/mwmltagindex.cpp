#include "framework/core/mwmltagindex.h"

#include <algorithm>
#include <atomic>

#include "framework/core/mwmlnode.h"

namespace {
// Nodes live on several threads (each document on one), so the shared counter is atomic.
std::atomic<uint64_t> g_changeEpoch{0};

// The position of `child`, trying the last known one first: positions only move when children are removed.
size_t locate(const std::vector<MWMLNodePtr>& children, const MWMLNode* child, size_t& hint)
{
    if (hint < children.size() && children[hint].get() == child) return hint;
    const auto found =
        std::find_if(children.begin(), children.end(), [child](const MWMLNodePtr& c) { return c.get() == child; });
    hint = static_cast<size_t>(found - children.begin());
    return found == children.end() ? MWMLTagIndex::npos : hint;
}
} // namespace

void MWMLTagIndex::noteAttachedNodeChanged() { g_changeEpoch.fetch_add(1, std::memory_order_relaxed); }

bool MWMLTagIndex::isCurrent() const { return m_built && m_epoch == g_changeEpoch.load(std::memory_order_relaxed); }

void MWMLTagIndex::rebuild(const std::vector<MWMLNodePtr>& children)
{
    m_epoch = g_changeEpoch.load(std::memory_order_relaxed);
    m_entries.clear();
    m_built = true;
    for (size_t i = 0; i < children.size(); ++i) noteAppended(children[i].get(), i);
}

void MWMLTagIndex::noteAppended(MWMLNode* child, size_t position)
{
    if (child->m_tag.empty()) return;
    Entry& entry = m_entries[child->m_tag];
    if (entry.count++ == 0) {
        entry.first = child;
        entry.firstPosition = position;
    }
    if (child->m_unique && !entry.firstUnique) {
        entry.firstUnique = child;
        entry.firstUniquePosition = position;
    }
}

size_t MWMLTagIndex::findMergeTarget(const std::vector<MWMLNodePtr>& children, const std::string& tag, bool unique)
{
    const auto found = m_entries.find(tag);
    if (found == m_entries.end()) return npos;
    Entry& entry = found->second;
    MWMLNode* const target = unique ? entry.first : entry.firstUnique;
    if (!target) return npos;
    const size_t position = locate(children, target, unique ? entry.firstPosition : entry.firstUniquePosition);
    // A child the index knows but the list no longer holds: the list changed behind the index's back.
    if (position == npos) m_built = false;
    return position;
}

size_t MWMLTagIndex::count(const std::string& tag) const
{
    const auto found = m_entries.find(tag);
    return found == m_entries.end() ? 0 : found->second.count;
}

void MWMLTagIndex::noteSoleChild(MWMLNode* child, size_t position)
{
    Entry& entry = m_entries[child->m_tag];
    entry = Entry{child, position, child->m_unique ? child : nullptr, position, 1};
}
