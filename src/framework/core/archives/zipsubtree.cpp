/*
 * Shows one directory of an in-memory ZIP package to PhysFS as a read-only root. ZipSubtree::index
 * walks the package once and maps relative paths to nodes, with the child lists that enumerate
 * needs; contents stay packed until extract. mount wraps the view in an empty PHYSFS_Io, which
 * openArchive recognises and turns into the MountedView that the other callbacks receive.
 * registerArchiver has to succeed before mount, so that PhysFS knows the archiver that claims the
 * stream. Reads share one minizip handle under a mutex, and the package bytes are not copied, so
 * they must outlive the view.
 */
#include "framework/core/archives/zipsubtree.h"

#include "framework/core/archives/zipentry.h"
#include "framework/core/archives/zipmemoryio.h"
#include "framework/core/resources/physfsmemory.h"
#include "framework/stdext/string.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <minizip/unzip.h>
#include <new>
#include <physfs.h>

namespace {

int64_t toUnixTime(const tm_unz& date)
{
    std::tm time{};
    time.tm_sec = static_cast<int>(date.tm_sec);
    time.tm_min = static_cast<int>(date.tm_min);
    time.tm_hour = static_cast<int>(date.tm_hour);
    time.tm_mday = static_cast<int>(date.tm_mday);
    time.tm_mon = static_cast<int>(date.tm_mon);
    // minizip gives the full year while std::tm counts from 1900, so 2024 becomes 124. Months
    // count from zero in both.
    time.tm_year = static_cast<int>(date.tm_year) - 1900;
    // A negative value lets mktime work out whether daylight saving time applied on that date.
    time.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&time)); // ZIP times are local times
}

// "modules/a//b.lua" under "modules" gives "a/b.lua"; entries outside the root, the root itself and names
// with "." or ".." components give nothing.
bool relativeToRoot(std::string name, const std::string& rootPrefix, std::string& relative)
{
    stdext::replace_all(name, "\\", "/");
    // A non-empty prefix ends in a slash, so "modules/" does not match "modules2/a.lua". An empty
    // prefix matches every name.
    if (name.compare(0, rootPrefix.size(), rootPrefix) != 0) return false;
    const auto components = stdext::split(std::string_view(name).substr(rootPrefix.size()), "/");
    if (components.empty()) return false;
    for (const auto& component : components)
        if (component == "." || component == "..") return false;
    relative = stdext::join(components, "/");
    return true;
}

// --- The mount itself: an empty stream that only this archiver claims, carrying the view. ---

using ViewHandle = std::shared_ptr<ZipSubtree>;

PHYSFS_Io* makeViewIo(ViewHandle view);

// The address of this function is also the mark by which openArchive knows a view stream, so no
// other kind of stream may use it.
PHYSFS_sint64 viewRead(PHYSFS_Io*, void*, PHYSFS_uint64)
{
    return 0;
}

PHYSFS_sint64 viewWrite(PHYSFS_Io*, const void*, PHYSFS_uint64)
{
    PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
    return -1;
}

// The stream has no bytes, so its start is the one position that exists.
int viewSeek(PHYSFS_Io*, PHYSFS_uint64 offset)
{
    if (offset == 0) return 1;
    PHYSFS_setErrorCode(PHYSFS_ERR_PAST_EOF);
    return 0;
}

PHYSFS_sint64 viewTell(PHYSFS_Io*)
{
    return 0;
}

// The duplicate gets its own copy of the shared pointer, so either stream may be destroyed first.
PHYSFS_Io* viewDuplicate(PHYSFS_Io* io)
{
    return makeViewIo(*static_cast<ViewHandle*>(io->opaque));
}

int viewFlush(PHYSFS_Io*)
{
    return 1;
}

void viewDestroy(PHYSFS_Io* io)
{
    delete static_cast<ViewHandle*>(io->opaque);
    delete io;
}

PHYSFS_Io* makeViewIo(ViewHandle view)
{
    // The opaque field holds only a raw pointer, so the shared_ptr itself is put on the heap.
    // viewDestroy deletes it and thereby gives up this stream's share of the view.
    auto* handle = new (std::nothrow) ViewHandle(std::move(view));
    // viewTell fills both the tell and the length slot, since both are zero for an empty stream.
    auto* io = new (std::nothrow)
        PHYSFS_Io{0, handle, viewRead, viewWrite, viewSeek, viewTell, viewTell, viewDuplicate, viewFlush, viewDestroy};
    // One allocation may fail without the other. Deleting a null pointer does nothing, so both can
    // be released here.
    if (!handle || !io) {
        delete handle;
        delete io;
        PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
    return io;
}

// --- The archiver. ---

struct MountedView
{
    PHYSFS_Io* io;
    // Not owning: it stays valid while io lives, because the handle in io's opaque field shares
    // the ownership of the view.
    ZipSubtree* view;
};

void* openArchive(PHYSFS_Io* io, const char*, int forWrite, int* claimed)
{
    // Any other stream is left unclaimed, so PhysFS can offer it to its other archivers.
    if (io->read != viewRead) {
        PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
        return nullptr;
    }
    *claimed = 1;
    if (forWrite) {
        PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
        return nullptr;
    }
    // The io belongs to the mount only once this succeeds; after a failure it is left to the
    // caller, and mount destroys it.
    auto* mounted = new (std::nothrow) MountedView{io, static_cast<ViewHandle*>(io->opaque)->get()};
    if (!mounted) PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
    return mounted;
}

ZipSubtree& viewOf(void* opaque)
{
    return *static_cast<MountedView*>(opaque)->view;
}

PHYSFS_EnumerateCallbackResult enumerate(void* opaque, const char* dirname, PHYSFS_EnumerateCallback callback,
                                         const char* origdir, void* callbackdata)
{
    const ZipSubtree::Node* node = viewOf(opaque).find(dirname);
    if (!node || !node->directory) {
        PHYSFS_setErrorCode(node ? PHYSFS_ERR_NOT_A_FILE : PHYSFS_ERR_NOT_FOUND);
        return PHYSFS_ENUM_ERROR;
    }
    for (const auto& child : node->children) {
        const PHYSFS_EnumerateCallbackResult result = callback(callbackdata, origdir, child.c_str());
        if (result == PHYSFS_ENUM_ERROR) {
            PHYSFS_setErrorCode(PHYSFS_ERR_APP_CALLBACK);
            return PHYSFS_ENUM_ERROR;
        }
        if (result == PHYSFS_ENUM_STOP) return PHYSFS_ENUM_STOP;
    }
    return PHYSFS_ENUM_OK;
}

PHYSFS_Io* openRead(void* opaque, const char* name)
{
    // PhysFS calls this from C code, which an exception must not unwind through, so running out of
    // memory becomes an error code.
    try {
        auto content = std::make_shared<std::string>();
        if (!viewOf(opaque).extract(name, *content)) return nullptr;
        return createMemoryIo(content->data(), content->size(), content);
    } catch (const std::bad_alloc&) {
        PHYSFS_setErrorCode(PHYSFS_ERR_OUT_OF_MEMORY);
        return nullptr;
    }
}

PHYSFS_Io* openWrite(void*, const char*)
{
    PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
    return nullptr;
}

int refuseChange(void*, const char*)
{
    PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
    return 0;
}

int stat(void* opaque, const char* name, PHYSFS_Stat* stat)
{
    const ZipSubtree::Node* node = viewOf(opaque).find(name);
    if (!node) {
        PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
        return 0;
    }
    // This is the unpacked size from the ZIP record, so asking for it unpacks nothing.
    stat->filesize = node->directory ? 0 : static_cast<PHYSFS_sint64>(node->size);
    stat->modtime = node->modificationTime;
    stat->createtime = node->modificationTime;
    stat->accesstime = -1;
    stat->filetype = node->directory ? PHYSFS_FILETYPE_DIRECTORY : PHYSFS_FILETYPE_REGULAR;
    stat->readonly = 1;
    return 1;
}

void closeArchive(void* opaque)
{
    auto* mounted = static_cast<MountedView*>(opaque);
    // This may drop the last share of the view and so close its ZIP handle; mounted->view must not
    // be used afterwards.
    mounted->io->destroy(mounted->io);
    delete mounted;
}

// The slots go by position: openWrite serves both writing and appending, and refuseChange both
// removing and making a directory.
const PHYSFS_Archiver kArchiver = {
    0,
    {"MWKVIEW", "Directory of an in-memory ZIP package seen as a root", "marlwick", "", 0},
    openArchive,
    enumerate,
    openRead,
    openWrite,
    openWrite,
    refuseChange,
    refuseChange,
    stat,
    closeArchive,
};

} // namespace

std::shared_ptr<ZipSubtree> ZipSubtree::index(const void* package, uint64_t size, std::string_view root)
{
    std::shared_ptr<ZipSubtree> view(new ZipSubtree());
    view->m_package = std::string_view(static_cast<const char*>(package), size);
    view->m_zip = openZipInMemory(view->m_package);
    if (!view->m_zip) {
        PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
        return nullptr;
    }

    // "/modules", "modules" and "modules/" all become "modules/". An empty root or "/" leaves an
    // empty prefix, which takes in the whole package.
    std::string rootPrefix(root);
    while (!rootPrefix.empty() && rootPrefix.front() == '/')
        rootPrefix.erase(0, 1);
    if (!rootPrefix.empty() && rootPrefix.back() != '/') rootPrefix += '/';

    // The root node exists before any entry is added, so an empty view can still be listed and the
    // climb in add ends at a node that is there.
    view->m_nodes[""].directory = true;
    // A ZIP name length is a 16-bit field, so the longest name, 65535 bytes, fits with its
    // terminator.
    std::vector<char> name(UINT16_MAX + 1);
    for (int status = unzGoToFirstFile(view->m_zip); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(view->m_zip)) {
        unz_file_info64 info{};
        // One unreadable record rejects the whole package. Returning null drops the view, whose
        // destructor closes the ZIP handle.
        if (status != UNZ_OK || !currentZipEntry(view->m_zip, info, name)) {
            PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
            return nullptr;
        }
        unz64_file_pos position{};
        unzGetFilePos64(view->m_zip, &position);

        const std::string entryName(name.data(), info.size_filename);
        std::string relative;
        if (!relativeToRoot(entryName, rootPrefix, relative)) continue;
        Node node;
        // relativeToRoot changed only its own copy of the name, so entryName may still end in a
        // backslash.
        node.directory = entryName.back() == '/' || entryName.back() == '\\';
        node.encrypted = (info.flag & 1) != 0;
        node.size = info.uncompressed_size;
        node.modificationTime = toUnixTime(info.tmu_date);
        node.entryOffset = position.pos_in_zip_directory;
        node.entryNumber = position.num_of_file;
        view->add(relative, node);
    }
    return view;
}

void ZipSubtree::add(const std::string& path, const Node& entry)
{
    if (m_nodes.count(path)) return; // the first of two entries of one name wins
    m_nodes.emplace(path, entry);

    // Make the parents that the archive lists only through their files.
    std::string child = path;
    // Adding "a/b/c.lua" to an empty view creates "a/b" with child "c.lua", then "a" with child
    // "b", and last adds "a" to the root. The climb stops at the first parent that was already
    // there, since that one was linked upwards when it was added.
    while (true) {
        const size_t slash = child.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : child.substr(0, slash);
        const std::string childName = slash == std::string::npos ? child : child.substr(slash + 1);
        auto [it, inserted] = m_nodes.try_emplace(parent);
        Node& parentNode = it->second;
        if (inserted) parentNode.directory = true;
        if (!parentNode.directory) return; // a file and a directory of one name: the file stays
        // Keeps a name from being listed twice in its directory.
        if (std::find(parentNode.children.begin(), parentNode.children.end(), childName) == parentNode.children.end())
            parentNode.children.push_back(childName);
        if (!inserted || parent.empty()) return;
        child = parent;
    }
}

ZipSubtree::~ZipSubtree()
{
    if (m_zip) unzClose(m_zip);
}

const ZipSubtree::Node* ZipSubtree::find(const std::string& path) const
{
    const auto it = m_nodes.find(path);
    return it == m_nodes.end() ? nullptr : &it->second;
}

bool ZipSubtree::extract(const std::string& path, std::string& content)
{
    const Node* node = find(path);
    if (!node || node->directory) {
        PHYSFS_setErrorCode(node ? PHYSFS_ERR_NOT_A_FILE : PHYSFS_ERR_NOT_FOUND);
        return false;
    }
    if (node->encrypted) {
        PHYSFS_setErrorCode(PHYSFS_ERR_UNSUPPORTED);
        return false;
    }

    // The handle has a single current entry, so moving to the entry and reading it must be one
    // step. The lookup above needs no lock, as index has finished filling the nodes before it
    // returns the view.
    std::lock_guard lock(m_zipMutex);
    const unz64_file_pos position{node->entryOffset, node->entryNumber};
    unz_file_info64 info{};
    // The name is not needed here, so an empty buffer is passed.
    if (unzGoToFilePos64(m_zip, &position) != UNZ_OK || !currentZipEntry(m_zip, info, {})) {
        PHYSFS_setErrorCode(PHYSFS_ERR_CORRUPT);
        return false;
    }
    if (const auto failure = readZipEntry(m_zip, m_package, info, content)) {
        PHYSFS_setErrorCode(isSupportedZipMethod(info.compression_method) ? PHYSFS_ERR_CORRUPT
                                                                          : PHYSFS_ERR_UNSUPPORTED);
        return false;
    }
    return true;
}

bool ZipSubtree::registerArchiver()
{
    if (PHYSFS_registerArchiver(&kArchiver)) return true;
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    // An archiver registered by an earlier call is good enough, so calling this repeatedly
    // succeeds.
    if (code == PHYSFS_ERR_DUPLICATE) return true;
    // PHYSFS_getLastErrorCode clears the code it returns, so it is put back for the caller.
    PHYSFS_setErrorCode(code);
    return false;
}

bool ZipSubtree::mount(std::shared_ptr<ZipSubtree> view, const std::string& archiveName, bool append)
{
    PHYSFS_Io* io = makeViewIo(std::move(view));
    if (!io) return false;
    // From here on PhysFS owns the io and releases it through closeArchive when the view is
    // unmounted.
    if (PHYSFS_mountIo(io, archiveName.c_str(), "/", append ? 1 : 0)) return true;
    const PHYSFS_ErrorCode code = PHYSFS_getLastErrorCode();
    // A failed mount leaves the io with this function. The error code is taken before the clean-up
    // and set again after it, so the caller sees why the mount failed.
    io->destroy(io);
    PHYSFS_setErrorCode(code);
    return false;
}
