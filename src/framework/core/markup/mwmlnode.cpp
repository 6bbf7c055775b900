/*
 * Builds and edits markup trees. Both addChild and the parser go through insertChild, which looks
 * for a child to merge with, by tag index in long lists and by a walk in short ones, and then
 * appends the node or puts it in that child's place. A node counts the list entries that hold it,
 * so code that adds or drops an entry must adjust that count, and changes to the list, a tag or
 * uniqueness must also reach the tag indexes. Copying and merging add their clones through
 * addChild, so the same uniqueness rule applies there.
 */
#include "framework/core/markup/mwmlnode.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/core/markup/mwmlarena.h"
#include "framework/core/markup/mwmlemitter.h"
#include "framework/core/markup/mwmltagindex.h"

static_assert(sizeof(MWMLNode) <= 88, "a parse writes one node per line: keep it small");
static_assert(MWMLTagIndex::kMinimumChildren >= MWMLChildList::kIndexedCapacity, "an indexed list has the header");

MWMLNode::MWMLNode(Passkey) {}

MWMLNode::~MWMLNode()
{
    // One pass, each child let go right after its count is changed while it is in the cache: in a large tree a
    // separate pass would read every child twice from memory. A child that dies with this node needs no count.
    m_children.releaseAll([](MWMLNodePtr& child) {
        if (child.use_count() > 1) --child->m_parentCount;
    });
}

MWMLNodePtr MWMLNode::create(std::string tag, bool unique)
{
    const auto node = std::make_shared<MWMLNode>(Passkey{});
    node->m_tag.assign(tag);
    node->m_unique = unique;
    return node;
}

MWMLNodePtr MWMLNode::createIn(MWMLArena& arena, std::string_view tag, bool unique, MWMLSource source)
{
    // The node and its shared_ptr control block come from the arena in one allocation, unlike the
    // heap nodes of create.
    auto node = std::allocate_shared<MWMLNode>(MWMLArenaAllocator<MWMLNode>(arena), Passkey{});
    node->m_tag.assign(tag, arena);
    node->m_unique = unique;
    node->m_source = std::move(source);
    return node;
}

MWMLNodePtr MWMLNode::create(std::string tag, std::string value)
{
    const auto node = create(std::move(tag), true);
    node->m_value.assign(value);
    return node;
}

std::string MWMLNode::source() const
{
    return m_source.text();
}

void MWMLNode::setSource(std::string source)
{
    m_source = MWMLSource(source);
}

bool MWMLNode::hasChildren() const
{
    // A list of null children alone counts as empty here, although size() includes them;
    // replaceByMerge then replaces such a child without combining.
    return std::any_of(m_children.begin(), m_children.end(), [](const MWMLNodePtr& child) { return !child->m_null; });
}

bool MWMLNode::indexIsCurrent() const
{
    const MWMLTagIndex* const index = m_children.tagIndex();
    return index && index->isCurrent();
}

void MWMLNode::dropIndex()
{
    if (MWMLTagIndex* const index = m_children.tagIndex()) index->reset();
}

void MWMLNode::noteIndexedFieldChanged()
{
    // A node knows how many entries hold it but not whose, so the notice names no list. A node in
    // no list needs none.
    if (m_parentCount > 0) MWMLTagIndex::noteAttachedNodeChanged();
}

void MWMLNode::setTag(std::string tag)
{
    assignTag(tag);
}

void MWMLNode::assignTag(std::string_view tag)
{
    if (tag == m_tag.view()) return;
    m_tag.assign(tag);
    noteIndexedFieldChanged();
}

void MWMLNode::setUnique(bool unique)
{
    if (unique == m_unique) return;
    m_unique = unique;
    noteIndexedFieldChanged();
}

MWMLNodePtr MWMLNode::get(const std::string& tag) const
{
    // Walks the list without the tag index. Of two children 'a' with the first one null, the
    // second is returned.
    for (const auto& child : m_children)
        if (!child->m_null && child->m_tag.view() == tag) return child;
    return nullptr;
}

MWMLNodePtr MWMLNode::at(const std::string& tag) const
{
    MWMLNodePtr child = get(tag);
    if (!child) throw MWMLException(*this, fmt::format("child node with tag '{}' not found", tag));
    return child;
}

MWMLNodePtr MWMLNode::at(int index) const
{
    // Tested as signed numbers before the cast to size_t, which would turn -1 into a huge
    // position.
    if (index < 0 || index >= size())
        throw MWMLException(*this, fmt::format("child node with index '{}' not found", index));
    return m_children[static_cast<size_t>(index)];
}

std::vector<MWMLNodePtr> MWMLNode::children() const
{
    std::vector<MWMLNodePtr> result;
    result.reserve(m_children.size());
    std::copy_if(m_children.begin(), m_children.end(), std::back_inserter(result),
                 [](const MWMLNodePtr& child) { return !child->m_null; });
    return result;
}

void MWMLNode::addChild(const MWMLNodePtr& node)
{
    // Empty pointers are dropped here because the other methods dereference list entries
    // unchecked.
    if (node) insertChild(MWMLNodePtr(node), nullptr);
}

inline void MWMLNode::pushChild(MWMLNodePtr&& node, MWMLArena* parseArena)
{
    ++node->m_parentCount;
    m_children.append(std::move(node), parseArena);
}

inline void MWMLNode::appendChild(MWMLNodePtr&& node, MWMLArena* parseArena)
{
    // Taken first, since pushChild leaves `node` empty.
    MWMLNode* const appended = node.get();
    pushChild(std::move(node), parseArena);
    if (indexIsCurrent()) m_children.tagIndex()->noteAppended(appended, m_children.size() - 1);
}

void MWMLNode::insertChild(MWMLNodePtr&& node, MWMLArena* parseArena)
{
    // Tagless nodes, such as list items, never merge, so they skip the search.
    if (node->m_tag.empty()) {
        appendChild(std::move(node), parseArena);
        return;
    }
    if (m_children.size() >= MWMLTagIndex::kMinimumChildren) {
        MWMLTagIndex& index = m_children.makeTagIndex();
        if (!index.isCurrent()) index.rebuild(m_children.items());
        const size_t target = index.mergeTargetOrNoteAppend(m_children.items(), node.get());
        // If the index is not current after the lookup, its answer is not used and the walk below
        // decides.
        if (index.isCurrent()) {
            // The lookup has already noted the append, so pushChild is used; appendChild would
            // note it again.
            if (target == MWMLTagIndex::npos)
                pushChild(std::move(node), parseArena);
            else
                replaceByMerge(target, std::move(node));
            return;
        }
    }
    const size_t target = walkForMergeTarget(*node);
    if (target == MWMLTagIndex::npos)
        appendChild(std::move(node), parseArena);
    else
        replaceByMerge(target, std::move(node));
}

size_t MWMLNode::walkForMergeTarget(const MWMLNode& node) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        const MWMLNode& child = *m_children[i];
        // One unique side is enough: a unique 'a' displaces a plain 'a' and the reverse, while two
        // plain ones stand side by side. Null children take part too.
        if (child.m_tag == node.m_tag && (child.m_unique || node.m_unique)) return i;
    }
    return MWMLTagIndex::npos;
}

void MWMLNode::replaceByMerge(size_t position, MWMLNodePtr&& node)
{
    // Held to the end: until removeOthersTagged has noted the new child, the tag index reads the old one's tag.
    const MWMLNodePtr old = m_children[position];
    node->setUnique(true);
    // With old children a: 1, b: 2 and new children b: 3, c: 4, all unique, the old node's clone
    // merges to a: 1, b: 3, c: 4, which the new node then copies. The value comes from the old
    // node, the tag and source from the new one.
    if (old->hasChildren() && node->hasChildren()) {
        const MWMLNodePtr combined = old->clone();
        combined->merge(*node);
        node->copy(*combined);
    }
    --old->m_parentCount;
    ++node->m_parentCount;
    m_children[position] = std::move(node);
    removeOthersTagged(position);
}

void MWMLNode::removeOthersTagged(size_t position)
{
    MWMLNode* const kept = m_children[position].get();
    // The index still describes the list before the swap, so a count of one means only the
    // replaced child had this tag and there is nothing more to remove.
    if (indexIsCurrent() && m_children.tagIndex()->count(kept->m_tag.view()) == 1) {
        m_children.tagIndex()->noteSoleChild(kept, position);
        return;
    }
    size_t next = 0;
    // Closes gaps in place and keeps the order: for a, b, a, c with the first a kept, c moves from
    // position 3 to 2 and the list is cut to 3.
    for (size_t i = 0; i < m_children.size(); ++i) {
        MWMLNodePtr& child = m_children[i];
        if (child.get() != kept && child->m_tag == kept->m_tag) {
            --child->m_parentCount;
            continue;
        }
        if (next != i) m_children[next] = std::move(child);
        ++next;
    }
    m_children.truncate(next);
    dropIndex();
}

bool MWMLNode::removeChild(const MWMLNodePtr& node)
{
    // Only the first match goes, so a node added twice stays once. An empty pointer matches
    // nothing and is never dereferenced.
    const auto found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end()) return false;
    --node->m_parentCount;
    m_children.erase(found);
    dropIndex();
    return true;
}

bool MWMLNode::replaceChild(const MWMLNodePtr& oldNode, const MWMLNodePtr& newNode)
{
    const auto found = std::find(m_children.begin(), m_children.end(), oldNode);
    // Unlike addChild, this looks for no other child of the new node's tag.
    if (found == m_children.end() || !newNode) return false;
    --oldNode->m_parentCount;
    *found = newNode;
    ++newNode->m_parentCount;
    dropIndex();
    return true;
}

void MWMLNode::clear()
{
    // Counted down while the list still keeps the children alive.
    for (const auto& child : m_children)
        --child->m_parentCount;
    m_children.clear();
    dropIndex();
}

MWMLNodePtr MWMLNode::clone() const
{
    // The copy is a plain heap node even when this one is a document or lies in an arena. No list
    // holds it yet, so its tag is set without notice to any index.
    const MWMLNodePtr copy = create({}, m_unique);
    copy->m_tag.assign(m_tag.view());
    copy->m_value.assign(m_value.view());
    copy->m_null = m_null;
    copy->m_source = m_source;
    for (const auto& child : m_children)
        copy->addChild(child->clone());
    return copy;
}

void MWMLNode::copy(const MWMLNode& other)
{
    // Taken before this node's children go, so copying a node into itself (or into an ancestor of it)
    // keeps its children.
    const std::vector<MWMLNodePtr> children(other.m_children.begin(), other.m_children.end());
    assignTag(other.m_tag.view());
    m_value.assign(other.m_value.view());
    setUnique(other.m_unique);
    m_null = other.m_null;
    m_source = other.m_source;
    // This may destroy `other` when it lies below this node, so nothing is read from it
    // afterwards.
    clear();
    for (const auto& child : children)
        addChild(child->clone());
}

void MWMLNode::merge(const MWMLNode& other)
{
    // Taken first: merging a node into itself must not walk a list that grows under it.
    const std::vector<MWMLNodePtr> children(other.m_children.begin(), other.m_children.end());
    // Copied before any child is added, because a replacement may destroy `other` when it lies
    // below this node.
    std::string tag = other.m_tag.str();
    MWMLSource source = other.m_source;
    for (const auto& child : children)
        addChild(child->clone());
    // The value and flags stay this node's own, which is how replaceByMerge keeps the old child's
    // value.
    assignTag(tag);
    m_source = std::move(source);
}

void MWMLNode::throwCastError(const std::string& typeName) const
{
    throw MWMLException(*this, fmt::format("failed to cast node value '{}' to type '{}'", m_value.view(), typeName));
}

std::string MWMLNode::emit() const
{
    return MWMLEmitter::emitNode(*this, 0);
}
