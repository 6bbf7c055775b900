#pragma once

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <sys/types.h>

// Replaces (or creates) a file so that readers only ever see the old or the new content whole: the parts
// are written to a temporary file beside it, flushed to disk, given the mode and renamed over the target.
// Throws stdext::exception naming the target and the system's reason; the temporary file is then removed.
void writeFileAtomically(const std::filesystem::path& target, std::initializer_list<std::string_view> parts,
                         mode_t mode);
