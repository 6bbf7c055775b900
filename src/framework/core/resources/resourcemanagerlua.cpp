/*
 * Publishes methods of ResourceManager to Lua as functions of the table g_resources. The table is
 * registered first, and then each method is bound by name to the one global manager. Scripts
 * therefore share its state with the C++ code: a write directory or search path changed from Lua
 * applies to later calls from either side. The name strings are what scripts call, so changing one
 * breaks the scripts that use it even though the C++ code still compiles.
 */
#include "framework/core/resources/resourcemanager.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"

// The functions of g_resources, in their registration order.
void registerResourcesLuaFunctions()
{
    auto* const resources = &g_resources;
    g_lua.registerSingleton("g_resources");
    // Tests the entry itself without following links, so a directory or a symbolic link gives
    // false.
    g_lua.bindSingletonMember("g_resources", "fileExistsInWorkDir", &ResourceManager::fileExistsInWorkDir, resources);
    // Throws for a refused path or a file that cannot be opened, where fileExistsInWorkDir answers
    // false for both.
    g_lua.bindSingletonMember("g_resources", "readFileContentsFromWorkDir",
                              &ResourceManager::readFileContentsFromWorkDir, resources);
    g_lua.bindSingletonMember("g_resources", "fileSha256", &ResourceManager::fileSha256, resources);
    g_lua.bindSingletonMember("g_resources", "fileSha256InWorkDir", &ResourceManager::fileSha256InWorkDir, resources);
    // Writes into whatever write directory is set at the time of the call. The variant for the
    // work directory switches to it for the length of the call and then restores the earlier one.
    g_lua.bindSingletonMember("g_resources", "writeDownloadedFile", &ResourceManager::writeDownloadedFile, resources);
    g_lua.bindSingletonMember("g_resources", "writeDownloadedFileToWorkDir",
                              &ResourceManager::writeDownloadedFileToWorkDir, resources);
    g_lua.bindSingletonMember("g_resources", "extractDownloadedArchive", &ResourceManager::extractDownloadedArchive,
                              resources);
    g_lua.bindSingletonMember("g_resources", "extractDownloadedArchiveToWorkDir",
                              &ResourceManager::extractDownloadedArchiveToWorkDir, resources);
    // Forwards its arguments unchanged to extractDownloadedArchive, so scripts can use either name
    // with the same result.
    g_lua.bindSingletonMember("g_resources", "extractDownloadedZip", &ResourceManager::extractDownloadedZip, resources);
    // Writes the real file directly and does not switch the write directory, unlike the two
    // download functions for the work directory.
    g_lua.bindSingletonMember("g_resources", "writeFileContentsToWorkDir", &ResourceManager::writeFileContentsToWorkDir,
                              resources);
    g_lua.bindSingletonMember("g_resources", "addSearchPath", &ResourceManager::addSearchPath, resources);
    g_lua.bindSingletonMember("g_resources", "setupUserWriteDir", &ResourceManager::setupUserWriteDir, resources);
    g_lua.bindSingletonMember("g_resources", "setWriteDir", &ResourceManager::setWriteDir, resources);
    g_lua.bindSingletonMember("g_resources", "searchAndAddPackages", &ResourceManager::searchAndAddPackages, resources);
    g_lua.bindSingletonMember("g_resources", "removeSearchPath", &ResourceManager::removeSearchPath, resources);
    g_lua.bindSingletonMember("g_resources", "fileExists", &ResourceManager::fileExists, resources);
    g_lua.bindSingletonMember("g_resources", "directoryExists", &ResourceManager::directoryExists, resources);
    g_lua.bindSingletonMember("g_resources", "getRealDir", &ResourceManager::getRealDir, resources);
    g_lua.bindSingletonMember("g_resources", "getWorkDir", &ResourceManager::getWorkDir, resources);
    g_lua.bindSingletonMember("g_resources", "getUserDir", &ResourceManager::getUserDir, resources);
    g_lua.bindSingletonMember("g_resources", "getWriteDir", &ResourceManager::getWriteDir, resources);
    g_lua.bindSingletonMember("g_resources", "getSearchPaths", &ResourceManager::getSearchPaths, resources);
    g_lua.bindSingletonMember("g_resources", "getRealPath", &ResourceManager::getRealPath, resources);
    g_lua.bindSingletonMember("g_resources", "listDirectoryFiles", &ResourceManager::listDirectoryFiles, resources);
    // Takes a path of the real file system and has a side effect: the listed directory is added to
    // the search path. A directory outside the existing search path gives an empty list and a
    // logged error.
    g_lua.bindSingletonMember("g_resources", "getDirectoryFiles", &ResourceManager::getDirectoryFiles, resources);
    g_lua.bindSingletonMember("g_resources", "readFileContents", &ResourceManager::readFileContents, resources);
    g_lua.bindSingletonMember("g_resources", "writeFileContents", &ResourceManager::writeFileContents, resources);
    g_lua.bindSingletonMember("g_resources", "guessFilePath", &ResourceManager::guessFilePath, resources);
    g_lua.bindSingletonMember("g_resources", "isFileType", &ResourceManager::isFileType, resources);
    g_lua.bindSingletonMember("g_resources", "getFileName", &ResourceManager::getFileName, resources);
    g_lua.bindSingletonMember("g_resources", "getFileTime", &ResourceManager::getFileTime, resources);
    g_lua.bindSingletonMember("g_resources", "makeDir", &ResourceManager::makeDir, resources);
    g_lua.bindSingletonMember("g_resources", "deleteFile", &ResourceManager::deleteFile, resources);
    // The result for a relative path depends on the caller: outside drawing it is placed below the
    // path reported by the current source hook.
    g_lua.bindSingletonMember("g_resources", "resolvePath", &ResourceManager::resolvePath, resources);
    g_lua.bindSingletonMember("g_resources", "fileChecksum", &ResourceManager::fileChecksum, resources);
    g_lua.bindSingletonMember("g_resources", "filesChecksums", &ResourceManager::filesChecksums, resources);
    g_lua.bindSingletonMember("g_resources", "selfChecksum", &ResourceManager::selfChecksum, resources);
    // Returns nothing to the script. A file that is missing, fails verification or cannot be
    // written is logged, and the remaining files are still handled.
    g_lua.bindSingletonMember("g_resources", "updateFiles", &ResourceManager::updateFiles, resources);
    // Only installs a new copy beside the running program's process; it does not start it. Neither
    // launchNewestExecutable nor setUpdateSettings is bound in this function.
    g_lua.bindSingletonMember("g_resources", "updateExecutable", &ResourceManager::updateExecutable, resources);
    g_lua.bindSingletonMember("g_resources", "createArchive", &ResourceManager::createArchive, resources);
    g_lua.bindSingletonMember("g_resources", "decompressArchive", &ResourceManager::decompressArchive, resources);
}
