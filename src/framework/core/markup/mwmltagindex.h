#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

class MWMLNode;

// Finds the child that the merge rule of MWMLNode::addChild replaces (the first child of a tag, or the first
// unique one) without walking every child, so that a node of many children is built in linear time. The
// node keeps it up to date for its own appends and merges and drops it on any other change of its child
// list. A node that is somebody's child and changes its tag or unique flag cannot tell its parents, so such
// a change makes every index stale at once; each is rebuilt the next time it is asked.
class MWMLTagIndex
{
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // Below this many children a walk is as cheap as the index.
    static constexpr size_t kMinimumChildren = 32;

    static void noteAttachedNodeChanged();

    bool isCurrent() const;
    void rebuild(const std::vector<std::shared_ptr<MWMLNode>>& children);
    void reset() { m_built = false; }

    void noteAppended(MWMLNode* child, size_t position);
    // The position of the child that the tagged node replaces. Otherwise npos, and the index already counts
    // the node as appended at the end. npos also when the index turns out stale (isCurrent() then says so).
    size_t mergeTargetOrNoteAppend(const std::vector<std::shared_ptr<MWMLNode>>& children, MWMLNode* node);
    // How many children have that tag.
    size_t count(const std::string& tag) const;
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

    // A tag with its hash, kept so that growing the table never reads the tags again.
    struct KeyView
    {
        std::string_view tag;
        size_t hash;
    };
    struct Key
    {
        explicit Key(const KeyView& view) : tag(view.tag), hash(view.hash) {}
        std::string tag;
        size_t hash;
    };
    struct KeyHash
    {
        using is_transparent = void;
        size_t operator()(const Key& key) const { return key.hash; }
        size_t operator()(const KeyView& key) const { return key.hash; }
    };
    struct KeyEqual
    {
        using is_transparent = void;
        template<typename A, typename B>
        bool operator()(const A& a, const B& b) const
        {
            return a.hash == b.hash && a.tag == b.tag;
        }
    };

    static KeyView keyOf(const std::string& tag);
    Entry& entryOf(const std::string& tag) { return m_entries.try_emplace(keyOf(tag)).first->second; }
    static void note(Entry& entry, MWMLNode* child, size_t position);

    absl::flat_hash_map<Key, Entry, KeyHash, KeyEqual> m_entries;
    uint64_t m_epoch{0};
    bool m_built{false};
};
