// The file side of MWMLDocument, through the virtual file system.
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlexception.h"
#include "framework/core/markup/mwmlparser.h"
#include "framework/core/resources/resourcemanager.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

MWMLDocumentPtr MWMLDocument::parse(const std::string& fileName)
{
    const std::string path = g_resources.resolvePath(fileName);
    std::string content = g_resources.readFileContents(path);
    const bool empty = content.empty();
    std::istringstream stream(std::move(content));
    // Nothing to read is an error, as for any stream already at its end.
    if (empty) stream.setstate(std::ios::eofbit);
    return parse(stream, path);
}

namespace {
// Whether a node lies deeper than the parser reads (the document's children are at depth 0). Walked without
// recursion: the tree may be deeper than the stack allows.
bool nestsTooDeep(const MWMLNode& document)
{
    std::vector<std::pair<const MWMLNode*, int>> pending{{&document, -1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > MWMLParser::kMaxDepth) return true;
        for (const MWMLNodePtr& child : node->children())
            pending.emplace_back(child.get(), depth + 1);
    }
    return false;
}
} // namespace

bool MWMLDocument::save(const std::string& fileName)
{
    setSource(fileName);
    // What could not be read back is not written: the file would stop every later load.
    if (nestsTooDeep(*this)) {
        g_logger.error("Unable to save '{}': {}", fileName, MWMLException(*this, MWMLParser::tooDeepText()).what());
        return false;
    }
    return g_resources.replaceFile(fileName, emit());
}
