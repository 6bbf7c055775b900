#pragma once

#include <string>

struct PHYSFS_File;

// Whole-file reads through PhysicsFS, with 64-bit lengths; a read that returns fewer bytes than the file
// holds is an error, never a text padded with zeros.

// Reads all of an open file and closes it; throws stdext::exception "unable to read file '<name>': <why>".
std::string readAndCloseFile(PHYSFS_File* file, const std::string& name);
// Opens the name through the search path and reads it all; throws "unable to open file '<name>': <why>"
// when it cannot be opened.
std::string readVirtualFile(const std::string& name);
