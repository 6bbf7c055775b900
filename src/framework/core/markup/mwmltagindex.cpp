#include "framework/core/markup/mwmltagindex.h"

#include <algorithm>
#include <atomic>

#include <absl/hash/hash.h>

#include "framework/core/markup/mwmlnode.h"

namespace {
// Nodes live on several threads (each document on one), so the shared counter is atomic.
std::atomic<uint64_t> g_changeEpoch{0};

// The position of `child`, trying the last known one first: positions only move when children are removed.
size_t locate(std::span<const MWMLNodePtr> children, const MWMLNode* child, size_t& hint)
{
    if (hint < children.size() && children[hint].get() == child) return hint;
    const auto found =
        std::find_if(children.begin(), children.end(), [child](const MWMLNodePtr& c) { return c.get() == child; });
    hint = static_cast<size_t>(found - children.begin());
    return found == children.end() ? MWMLTagIndex::npos : hint;
}
} // namespace

MWMLTagIndex::Key MWMLTagIndex::keyOf(std::string_view tag)
{
    return {tag, absl::Hash<std::string_view>{}(tag)};
}

void MWMLTagIndex::noteAttachedNodeChanged()
{
    g_changeEpoch.fetch_add(1, std::memory_order_relaxed);
}

bool MWMLTagIndex::isCurrent() const
{
    return m_built && m_epoch == g_changeEpoch.load(std::memory_order_relaxed);
}

void MWMLTagIndex::rebuild(std::span<const MWMLNodePtr> children)
{
    m_epoch = g_changeEpoch.load(std::memory_order_relaxed);
    m_entries.clear();
    m_built = true;
    for (size_t i = 0; i < children.size(); ++i)
        noteAppended(children[i].get(), i);
}

void MWMLTagIndex::noteAppended(MWMLNode* child, size_t position)
{
    if (!child->m_tag.empty()) note(m_entries.try_emplace(keyOf(child->m_tag.view())).first->second, child, position);
}

void MWMLTagIndex::note(Entry& entry, MWMLNode* child, size_t position)
{
    if (entry.count++ == 0) {
        entry.first = child;
        entry.firstPosition = position;
    }
    if (child->m_unique && !entry.firstUnique) {
        entry.firstUnique = child;
        entry.firstUniquePosition = position;
    }
}

size_t MWMLTagIndex::mergeTargetOrNoteAppend(std::span<const MWMLNodePtr> children, MWMLNode* node)
{
    // One lookup serves both outcomes, which matters for a node of many differently tagged children.
    const auto [found, added] = m_entries.try_emplace(keyOf(node->m_tag.view()));
    Entry& entry = found->second;
    MWMLNode* const target = added ? nullptr : node->m_unique ? entry.first : entry.firstUnique;
    if (!target) {
        note(entry, node, children.size());
        return npos;
    }
    const size_t position = locate(children, target, node->m_unique ? entry.firstPosition : entry.firstUniquePosition);
    // A child the index knows but the list no longer holds: the list changed behind the index's back.
    if (position == npos) m_built = false;
    return position;
}

size_t MWMLTagIndex::count(std::string_view tag) const
{
    const auto found = m_entries.find(keyOf(tag));
    return found == m_entries.end() ? 0 : found->second.count;
}

void MWMLTagIndex::noteSoleChild(MWMLNode* child, size_t position)
{
    const auto found = m_entries.try_emplace(keyOf(child->m_tag.view())).first;
    found->first.tag = child->m_tag.view();
    found->second = Entry{child, position, child->m_unique ? child : nullptr, position, 1};
}
