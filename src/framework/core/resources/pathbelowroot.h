#pragma once

#include <filesystem>
#include <optional>

// The real path of a checked relative name below a root, reached without passing through a symbolic link
// (PhysicsFS refuses them in the search path and the write directory), so the name cannot lead outside
// the root; none when an existing component of it is a link.
std::optional<std::filesystem::path> pathBelowRoot(const std::filesystem::path& root,
                                                   const std::filesystem::path& relative);
