#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include <absl/container/flat_hash_map.h>

class MWMLNode;

// Finds the child that the merge rule of MWMLNode::addChild replaces (the first child of a tag, or the first
// unique one) without walking every child, so that a node of many children is built in linear time. The
// node keeps it up to date for its own appends and merges and drops it on any other change of its child
// list. A node that is somebody's child and changes its tag or unique flag cannot tell its parents, so such
// a change makes every index stale at once; each is rebuilt the next time it is asked. The index is keyed by
// the children's own tags (views of them, no copies), read only while it is current.
class MWMLTagIndex
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // Below this many children a walk is as cheap as the index.
    static constexpr size_t kMinimumChildren = 32;

    static void noteAttachedNodeChanged();

    bool isCurrent() const;
    void rebuild(std::span<const std::shared_ptr<MWMLNode>> children);
    void reset() { m_built = false; }

    void noteAppended(MWMLNode* child, size_t position);
    // The position of the child that the tagged node replaces. Otherwise npos, and the index already counts
    // the node as appended at the end. npos also when the index turns out stale (isCurrent() then says so).
    size_t mergeTargetOrNoteAppend(std::span<const std::shared_ptr<MWMLNode>> children, MWMLNode* node);
    // How many children have that tag.
    size_t count(std::string_view tag) const;
    // The child at `position` is now the only child of its tag.
    void noteSoleChild(MWMLNode* child, size_t position);

private:
    struct Entry
    {
        MWMLNode* first{nullptr};
        size_t firstPosition{0};
        MWMLNode* firstUnique{nullptr};
        size_t firstUniquePosition{0};
        size_t count{0};
    };

    // A tag with its hash, kept so that growing the table never reads the tags again. The tag is the one of
    // the entry's first child, which the key follows when that child is replaced.
    struct Key
    {
        mutable std::string_view tag;
        size_t hash;
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const { return key.hash; }
    };
    struct KeyEqual
    {
        bool operator()(const Key& a, const Key& b) const { return a.hash == b.hash && a.tag == b.tag; }
    };

    static Key keyOf(std::string_view tag);
    static void note(Entry& entry, MWMLNode* child, size_t position);

    absl::flat_hash_map<Key, Entry, KeyHash, KeyEqual> m_entries;
    uint64_t m_epoch{0};
    bool m_built{false};
};
