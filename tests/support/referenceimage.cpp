/*
 * Compares a rendered picture with a stored PNG, pixel by pixel, and leaves files to look at when
 * they disagree. compareWithReference finds the reference, checks the sizes and has
 * countDifferingPixels count the differences and paint them into a second image in the same pass.
 * Its result is a message for the test to show, empty on a match.
 */
#include "support/referenceimage.h"

#include "framework/graphics/image.h"
#include "framework/graphics/png/pngwriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::filesystem::path outputDir()
{
    // The link names the running executable on Linux, so the files land beside it whatever the
    // current directory is.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

void writePng(const std::filesystem::path& path, const Image& image)
{
    std::ofstream out(path, std::ios::binary);
    savePNG(out, image.getWidth(), image.getHeight(), image.getChannels(), image.getPixelData());
}

ImagePtr readPng(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Null is how compareWithReference learns that there is no reference yet.
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Image::loadPNG(bytes.data(), bytes.size(), path.string());
}

} // namespace

// Both images are read as four bytes per pixel, and `expected` is indexed by the pixel count of
// `actual`, so their sizes must be equal; compareWithReference checks that before the call.
int countDifferingPixels(const Image& actual, const Image& expected, int tolerance, const std::vector<Rect>& ignored,
                         Image* difference)
{
    int differing = 0;
    const int width = actual.getWidth();
    for (size_t i = 0; i < actual.getPixelCount(); ++i) {
        // Pixels lie row by row: at width 10, index 23 is the point (3, 2).
        const Point at(static_cast<int>(i) % width, static_cast<int>(i) / width);
        uint8_t* const shown = difference ? difference->getPixels().data() + i * 4 : nullptr;
        if (std::any_of(ignored.begin(), ignored.end(), [at](const Rect& rect) { return rect.contains(at); })) {
            const uint8_t darkBlue[4] = {0, 0, 64, 255};
            if (shown) std::copy(darkBlue, darkBlue + 4, shown);
            continue;
        }
        bool differs = false;
        for (int c = 0; c < 4; ++c) {
            const int delta = std::abs(actual.getPixels()[i * 4 + c] - expected.getPixels()[i * 4 + c]);
            differs = differs || delta > tolerance;
            // Differences within the tolerance are painted as well: 5 shows as 40, and from 32 on
            // the value is capped at 255. Alpha counts as a difference but is not painted, because
            // the picture itself must be opaque to be seen.
            if (shown && c < 3) shown[c] = static_cast<uint8_t>(std::min(255, delta * 8));
        }
        if (shown) shown[3] = 255;
        // Adds one for a pixel however many of its channels differ.
        differing += differs;
    }
    return differing;
}

std::string compareWithReference(const Image& actual, const std::string& folder, const std::string& name, int tolerance,
                                 const std::vector<Rect>& ignored)
{
    // Without the variable the references are looked for under the current directory.
    const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
    const std::filesystem::path reference =
        std::filesystem::path(sourceDir ? sourceDir : ".") / "tests" / folder / "references" / (name + ".png");
    const std::filesystem::path actualPath = outputDir() / (name + ".actual.png");

    const ImagePtr expected = readPng(reference);
    if (!expected) {
        writePng(actualPath, actual);
        return fmt::format("no reference {}: look at {} and, when it is right, copy it there", reference.string(),
                           actualPath.string());
    }
    // A size mismatch ends here, before any file is written.
    if (expected->getSize() != actual.getSize())
        return fmt::format("size {}x{} instead of the reference's {}x{}", actual.getWidth(), actual.getHeight(),
                           expected->getWidth(), expected->getHeight());

    Image difference(actual.getSize(), 4);
    const int differing = countDifferingPixels(actual, *expected, tolerance, ignored, &difference);
    if (differing == 0) return {};
    const std::filesystem::path differencePath = outputDir() / (name + ".diff.png");
    writePng(actualPath, actual);
    writePng(differencePath, difference);
    return fmt::format("{} pixels differ from {} by more than {}: see {} and {}", differing, reference.string(),
                       tolerance, actualPath.string(), differencePath.string());
}
