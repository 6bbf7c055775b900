#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/luaengine/luaobject.h"

class MWMLNode;
class MWMLDocument;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;
using MWMLDocumentPtr = std::shared_ptr<MWMLDocument>;

class Config;
using ConfigPtr = std::shared_ptr<Config>;

// One settings document: a markup file of the virtual file system whose top-level nodes are its keys, which
// scripts read, change and save. After unload it has neither document nor file name; its key operations
// then give empty results and change nothing.
class Config : public LuaObject
{
public:
    // Starts with an empty document, so that it can be filled and saved before anything is loaded.
    Config();

    // False when the file is missing or does not parse (then logged); the old document stays in place.
    bool load(const std::string& file);
    bool unload();
    // Into the write directory. A file that existed but did not parse is never written over, so the
    // user's text survives a broken edit; the refusal is logged.
    bool save();
    // Takes the file name of a document that could not be loaded and writes the (empty) document there,
    // unless the file exists: a file that does not parse is kept as it is.
    bool create(const std::string& file);

    const std::string& getFileName() const { return m_fileName; }
    bool isLoaded() const { return !m_fileName.empty() && m_document; }

    void clear();
    bool exists(const std::string& key) const;
    std::string getValue(const std::string& key) const;
    // An empty value removes the key.
    void setValue(const std::string& key, const std::string& value);
    std::vector<std::string> getList(const std::string& key) const;
    // An empty list removes the key.
    void setList(const std::string& key, const std::vector<std::string>& list);
    // The node in the document itself: changing it changes the document.
    MWMLNodePtr getNode(const std::string& key) const;
    int getNodeSize(const std::string& key) const;
    void setNode(const std::string& key, const MWMLNodePtr& node);
    // A clone of the node under the key; children combine with an existing key's children.
    void mergeNode(const std::string& key, const MWMLNodePtr& node);
    // The key's node, or, when missing and a node is given, stores a clone of it, saves the document and
    // returns the given node (nothing without a document).
    MWMLNodePtr getOrCreateNode(const std::string& key, const MWMLNodePtr& node);
    void remove(const std::string& key);

private:
    std::string m_fileName;
    MWMLDocumentPtr m_document;
    // The file named by m_fileName exists but could not be parsed: saving would replace the user's text.
    bool m_keepUnreadableFile{false};
};
