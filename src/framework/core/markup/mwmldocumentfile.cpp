// The file side of MWMLDocument, through the virtual file system.
#include <sstream>
#include <string>

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"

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

bool MWMLDocument::save(const std::string& fileName)
{
    setSource(fileName);
    return g_resources.writeFileContents(fileName, emit());
}
