/*
 * Holds one MWML document in memory together with the file name it belongs to. Edits stay in
 * memory until save, which create and getOrCreateNode call themselves. Reads go through getNode,
 * which gives null for a missing key or document, so lookups then yield empty results instead of
 * failing.
 */
#include "framework/core/config/config.h"

#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/stdext/exception.h"

Config::Config() : m_document(MWMLDocument::create()) {}

bool Config::load(const std::string& file)
{
    m_fileName = file;
    m_keepUnreadableFile = false;
    if (!g_resources.fileExists(file)) return false;
    try {
        // If parsing throws, the assignment never happens and the previous document stays in
        // memory, though the file name is already the new one.
        m_document = MWMLDocument::parse(file);
        return true;
    } catch (const stdext::exception& e) {
        // Blocks save from overwriting a file whose text could not be read; a later load or unload
        // lifts the block.
        m_keepUnreadableFile = true;
        g_logger.error("Unable to parse configuration file '{}': {}", file, e.what());
        return false;
    }
}

bool Config::unload()
{
    if (!isLoaded()) return false;
    // With the document gone, reads return empty results and edits do nothing.
    m_document.reset();
    m_fileName.clear();
    m_keepUnreadableFile = false;
    return true;
}

bool Config::save()
{
    if (m_fileName.empty() || !m_document) return false;
    if (m_keepUnreadableFile) {
        g_logger.error("Configuration file '{}' was not saved: it could not be parsed when it was loaded, so it "
                       "is kept as it is (correct or remove it, then load it again)",
                       m_fileName);
        return false;
    }
    return m_document->save(m_fileName);
}

bool Config::create(const std::string& file)
{
    m_fileName = file;
    m_keepUnreadableFile = g_resources.fileExists(file);
    return save();
}

void Config::clear()
{
    if (m_document) m_document->clear();
}

bool Config::exists(const std::string& key) const
{
    return getNode(key) != nullptr;
}

std::string Config::getValue(const std::string& key) const
{
    const MWMLNodePtr node = getNode(key);
    return node ? node->value<std::string>() : std::string();
}

void Config::setValue(const std::string& key, const std::string& value)
{
    // An empty value is stored as absence: after setting "" the key no longer exists.
    if (value.empty()) {
        remove(key);
        return;
    }
    if (m_document) m_document->addChild(MWMLNode::create(key, value));
}

std::vector<std::string> Config::getList(const std::string& key) const
{
    std::vector<std::string> list;
    if (const MWMLNodePtr node = getNode(key))
        for (const MWMLNodePtr& child : node->children())
            list.push_back(child->value<std::string>());
    return list;
}

void Config::setList(const std::string& key, const std::vector<std::string>& list)
{
    // The old list goes first, so an empty one simply leaves the key absent.
    remove(key);
    if (list.empty() || !m_document) return;
    const MWMLNodePtr node = MWMLNode::create(key, true);
    for (const std::string& item : list)
        node->writeIn(item);
    m_document->addChild(node);
}

MWMLNodePtr Config::getNode(const std::string& key) const
{
    return m_document ? m_document->get(key) : nullptr;
}

int Config::getNodeSize(const std::string& key) const
{
    const MWMLNodePtr node = getNode(key);
    return node ? node->size() : 0;
}

void Config::setNode(const std::string& key, const MWMLNodePtr& node)
{
    // Removing first makes this a replacement. A null node therefore just deletes the key, because
    // mergeNode ignores it.
    remove(key);
    mergeNode(key, node);
}

void Config::mergeNode(const std::string& key, const MWMLNodePtr& node)
{
    if (!node || !m_document) return;
    // The clone takes the new tag, so the caller's node keeps its own.
    const MWMLNodePtr clone = node->clone();
    clone->setTag(key);
    clone->setUnique(true);
    m_document->addChild(clone);
}

MWMLNodePtr Config::getOrCreateNode(const std::string& key, const MWMLNodePtr& node)
{
    if (const MWMLNodePtr existing = getNode(key)) return existing;
    // Checked before setNode, so that nothing is saved when there is no default to store.
    if (!node || !m_document) return nullptr;
    setNode(key, node);
    save();
    return node;
}

void Config::remove(const std::string& key)
{
    // An unknown key is not an error, which lets the setters call this unconditionally.
    if (const MWMLNodePtr node = getNode(key)) m_document->removeChild(node);
}
