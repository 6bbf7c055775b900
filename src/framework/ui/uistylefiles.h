#pragma once

#include <string>
#include <string_view>

// How `.mwui` documents name their parts and their variants.

// A top-level tag "Name < Base" declares a style.
inline bool isStyleDeclaration(std::string_view tag)
{
    return tag.find('<') != std::string_view::npos;
}

// The file name without its extension: "/ui/login.mwui" gives "/ui/login"; a dot in a folder name is no
// extension.
std::string styleFileStem(const std::string& file);
// The file of a document's variant for a device or an operating system, beside the document:
// "/ui/login.mwui" and "/ui/login" give "/ui/login.<variant>".
std::string styleVariantFile(const std::string& file, const std::string& variant);
