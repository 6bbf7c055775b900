/*
 * Walks the relative path one component at a time and gives up at the first symbolic link; the
 * root itself is not examined.
 */
#include "framework/core/resources/pathbelowroot.h"

namespace fs = std::filesystem;

std::optional<fs::path> pathBelowRoot(const fs::path& root, const fs::path& relative)
{
    fs::path current = root;
    for (const auto& component : relative) {
        current /= component;
        std::error_code error;
        // symlink_status describes the link itself, where status would follow it.
        const fs::file_status status = fs::symlink_status(current, error);
        if (status.type() == fs::file_type::not_found) break; // nothing below a missing component exists
        if (status.type() == fs::file_type::symlink) return std::nullopt;
    }
    return root / relative;
}
