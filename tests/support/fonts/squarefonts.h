#pragma once

#include <filesystem>
#include <string>

// Copies one of the square test fonts (squares.ttf, towering.ttf) into a folder of the test's own under the
// name, making the folders on the way. The fonts reach only the test executables that marlwick_square_fonts
// gives them to (it defines MARLWICK_SQUARE_FONT_DIR).
inline void copySquareFont(const std::filesystem::path& folder, const std::string& font, const std::string& name)
{
    const std::filesystem::path target = folder / name;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(std::filesystem::path(MARLWICK_SQUARE_FONT_DIR) / font, target,
                               std::filesystem::copy_options::overwrite_existing);
}
