#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
    // The position of the child that a node of that tag and unique flag replaces; npos when it is appended,
    // or when the index turns out stale (isCurrent() then says so).
    size_t findMergeTarget(const std::vector<std::shared_ptr<MWMLNode>>& children, const std::string& tag,
                           bool unique);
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

    std::unordered_map<std::string, Entry> m_entries;
    uint64_t m_epoch{0};
    bool m_built{false};
};
