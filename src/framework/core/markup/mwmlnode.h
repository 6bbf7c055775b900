#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/markup/mwmlchildlist.h"
#include "framework/core/markup/mwmlexception.h"
#include "framework/core/markup/mwmlnodetext.h"
#include "framework/core/markup/mwmlsource.h"
#include "framework/core/markup/mwmlvaluecast.h"
#include "framework/stdext/demangle.h"

class MWMLArena;
class MWMLNode;
class MWMLDocument;
class MWMLTagIndex;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;
using MWMLDocumentPtr = std::shared_ptr<MWMLDocument>;

// A node of the markup language: a tag, a value as written in the document, ordered children and the unique
// and null flags. Every markup text the program reads (layouts, module descriptors, data and settings
// documents, styles) is held as a tree of these; other code reads values through the typed casts. Nodes are
// always shared: create them with `create`.
class MWMLNode : public std::enable_shared_from_this<MWMLNode>
{
protected:
    // Only `create` (and derived classes) can construct a node, so every node is shared.
    struct Passkey
    {
        explicit Passkey() = default;
    };

public:
    explicit MWMLNode(Passkey);
    virtual ~MWMLNode();
    MWMLNode(const MWMLNode&) = delete;
    MWMLNode& operator=(const MWMLNode&) = delete;

    static MWMLNodePtr create(std::string tag = {}, bool unique = false);
    // A unique node with that value.
    static MWMLNodePtr create(std::string tag, std::string value);
    static MWMLNodePtr create(std::string tag, const char* value) { return create(std::move(tag), std::string(value)); }

    std::string tag() const { return m_tag.str(); }
    // The tag where the node keeps it: valid until the node's tag changes or the node goes.
    std::string_view tagView() const { return m_tag.view(); }
    std::string source() const;
    // The value as written: quotes and escapes stay in it.
    std::string rawValue() const { return m_value.str(); }
    // Null children included.
    int size() const { return static_cast<int>(m_children.size()); }
    bool isUnique() const { return m_unique; }
    bool isNull() const { return m_null; }
    bool hasTag() const { return !m_tag.empty(); }
    // Whether at least one child is not null.
    bool hasChildren() const;

    void setTag(std::string tag);
    void setValue(std::string value) { m_value.assign(value); }
    void setUnique(bool unique);
    void setNull(bool null) { m_null = null; }
    void setSource(std::string source);
    template<typename T>
    void write(const T& value)
    {
        setValue(mwml::toText(value));
    }

    // The first child of that tag that is not null; empty when there is none.
    MWMLNodePtr get(const std::string& tag) const;
    // As get, but a missing child throws MWMLException.
    MWMLNodePtr at(const std::string& tag) const;
    // Counting null children; throws MWMLException outside 0 .. size() - 1.
    MWMLNodePtr at(int index) const;
    // The children that are not null, in order.
    std::vector<MWMLNodePtr> children() const;
    // Visits the children that are not null, in order, without copying the list: for readers that change
    // no child list of this node while they run (children() is the copy that stays safe when they might).
    template<typename Visit>
    void forEachChild(Visit&& visit) const
    {
        for (const MWMLNodePtr& child : m_children)
            if (!child->m_null) visit(child);
    }

    // Appends the node, unless it has a tag that a child already has while one of the two is unique: it then
    // takes that child's place (combined with it when both have children) and every other child of the tag
    // goes.
    void addChild(const MWMLNodePtr& node);
    // By identity; whether the node was a child.
    bool removeChild(const MWMLNodePtr& node);
    // By identity; whether the old node was a child.
    bool replaceChild(const MWMLNodePtr& oldNode, const MWMLNodePtr& newNode);
    void clear();
    // A unique child with that tag and the value as text, added with addChild.
    template<typename T>
    void writeAt(std::string tag, const T& value)
    {
        const MWMLNodePtr child = create(std::move(tag), true);
        child->write(value);
        addChild(child);
    }
    // A tagless child with the value as text.
    template<typename T>
    void writeIn(const T& value)
    {
        const MWMLNodePtr child = create();
        child->write(value);
        addChild(child);
    }

    // A deep copy.
    MWMLNodePtr clone() const;
    // Takes the other node's tag, value, flags, source and a clone of its children; keeps its own identity.
    void copy(const MWMLNode& other);
    // Adds a clone of each of the other node's children (so unique ones replace or combine with this node's),
    // then takes its tag and source.
    void merge(const MWMLNode& other);

    template<typename T>
    T value() const
    {
        T result{};
        if (!mwml::castValue(m_value.view(), result)) throwCastError(stdext::undecorated_type_name<T>());
        return result;
    }
    template<typename T>
    T valueAt(const std::string& tag) const
    {
        return at(tag)->value<T>();
    }
    // The default when there is no such child; a child whose value does not convert still throws.
    template<typename T>
    T valueAt(const std::string& tag, const T& fallback) const
    {
        const MWMLNodePtr child = get(tag);
        return child ? child->value<T>() : fallback;
    }

    // The node and its subtree as markup text.
    virtual std::string emit() const;

private:
    friend class MWMLTagIndex;
    friend class MWMLParser;

    // A node of a parse, in the parse's arena.
    static MWMLNodePtr createIn(MWMLArena& arena, std::string_view tag, bool unique, MWMLSource source);
    void assignTag(std::string_view tag);
    [[noreturn]] void throwCastError(const std::string& typeName) const;
    size_t walkForMergeTarget(const MWMLNode& node) const;
    // The child list grows in the arena of the parse while it runs, on the heap when `parseArena` is null.
    void insertChild(MWMLNodePtr&& node, MWMLArena* parseArena);
    // Appends without telling the tag index; appendChild tells it.
    void pushChild(MWMLNodePtr&& node, MWMLArena* parseArena);
    void appendChild(MWMLNodePtr&& node, MWMLArena* parseArena);
    void replaceByMerge(size_t position, MWMLNodePtr&& node);
    void removeOthersTagged(size_t position);
    // A change that parents' tag indexes must learn about.
    void noteIndexedFieldChanged();
    bool indexIsCurrent() const;
    void dropIndex();

    // A large document is mostly nodes, so their size is what its parse writes: the flags and the count share
    // the last word of the source.
    MWMLChildList m_children;
    MWMLNodeText m_tag;
    MWMLNodeText m_value;
    [[no_unique_address]] MWMLSource m_source;
    uint32_t m_unique : 1 {false};
    uint32_t m_null : 1 {false};
    // How many child lists hold this node. In the top bits, where a count changes with one addition.
    uint32_t m_parentCount : 30 {0};
};

// The text cast: quotes removed and escapes resolved for a double-quoted value; never fails.
template<>
inline std::string MWMLNode::value<std::string>() const
{
    return mwml::textValue(m_value.view());
}
