/*
 * Cuts single sprites out of sprite sheets that are decoded at first use and freed again when
 * idle. A lookup by sprite id finds the registered sheet, loads it if needed and marks it as used;
 * the image is then copied from its cell. Threads share a sheet through its atomic state and pixel
 * pointer, and since a release can clear the pixels at any moment, readers take their own shared
 * pointer before copying.
 */
#include "client/things/spriteappearances.h"

#include "client/things/spritesheetfile.h"
#include "client/things/spritetransparency.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/garbagecollection/garbagecollection.h"
#include "framework/graphics/image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

SpriteAppearances g_spriteAppearances;

namespace {

// Only a reservation; more sheets than this can still be added.
constexpr size_t kReservedSheets = 4000;

// The sprite type is the index into this table, so inserting or reordering entries changes the
// size of existing types. Every side divides 384, so the cells fill a sheet without a remainder.
constexpr std::array<Size, 36> kSpriteSizes = {
    Size(32, 32),  Size(32, 64),  Size(64, 32),  Size(64, 64),   Size(32, 96),   Size(32, 128),
    Size(32, 192), Size(32, 384), Size(64, 96),  Size(64, 128),  Size(64, 192),  Size(64, 384),
    Size(96, 32),  Size(96, 64),  Size(96, 96),  Size(96, 128),  Size(96, 192),  Size(96, 384),
    Size(128, 32), Size(128, 64), Size(128, 96), Size(128, 128), Size(128, 192), Size(128, 384),
    Size(192, 32), Size(192, 64), Size(192, 96), Size(192, 128), Size(192, 192), Size(192, 384),
    Size(384, 32), Size(384, 64), Size(384, 96), Size(384, 128), Size(384, 192), Size(384, 384)};

// Both are tested because freeSheet clears the pixels first, which leaves a short time in which
// the state still says loaded.
bool isLoaded(const SpriteSheet& sheet)
{
    return sheet.state.load() == SpriteSheet::Loaded && sheet.pixels.load() != nullptr;
}

void freeSheet(SpriteSheet& sheet)
{
    // The pixels go before the state. While the state is still loaded no thread can start
    // decoding; in the other order a new decode could finish in between and have its pixels wiped
    // while marked as loaded.
    sheet.pixels.store(nullptr);
    sheet.state.store(SpriteSheet::NotLoaded);
}

// Scripts name files of the write directory; a name that could leave it is refused.
bool isBelowWriteDir(const std::string& file)
{
    if (file.empty() || file.front() == '/' || file.front() == '\\') return false;
    if (ResourceManager::sanitizeRelativePath(file).empty()) return false;
    size_t start = 0;
    while (start <= file.size()) {
        const size_t end = file.find_first_of("/\\", start);
        // Only a whole path part counts: "a/../b" is refused and "a..b" is not. For the last part
        // end is npos, and substr then takes the rest.
        if (file.substr(start, end - start) == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// Refusals and write errors end in the log and are not thrown to the caller.
void savePixels(const Image& image, const std::string& file)
{
    if (!isBelowWriteDir(file)) {
        g_logger.error("Refused to save '{}': give a file name inside the write directory, without '..'", file);
        return;
    }
    try {
        image.savePNG(file);
    } catch (const std::exception& e) {
        g_logger.error("Failed to save '{}': {}", file, e.what());
    }
}

} // namespace

void SpriteAppearances::init()
{
    m_sheets.reserve(kReservedSheets);
    GarbageCollection::setSpriteSheets(this);
}

void SpriteAppearances::terminate()
{
    unload();
    // Takes back the pointer that init handed over, so the collection does not go on using this
    // object.
    GarbageCollection::setSpriteSheets(nullptr);
}

void SpriteAppearances::unload()
{
    m_spritesCount = 0;
    // Drops only this list's references; a sheet that a caller still holds lives on until it lets
    // go.
    m_sheets.clear();
}

void SpriteAppearances::addSpriteSheet(int32_t firstId, int32_t lastId, int32_t spriteType, std::string file)
{
    // The last id is cut to what the sheet can hold: a 64x64 type has 36 cells, so a range of 100
    // to 200 ends at 135.
    const int32_t capacityLast = firstId + getSpritesPerSheet(spriteType) - 1;
    m_sheets.push_back(
        std::make_shared<SpriteSheet>(firstId, std::min(lastId, capacityLast), spriteType, std::move(file)));
}

Size SpriteAppearances::getSpriteSize(int32_t spriteType)
{
    // An unknown type counts as 32x32 instead of failing, which also means 144 sprites per sheet.
    if (spriteType < 0 || spriteType >= static_cast<int32_t>(kSpriteSizes.size())) return kSpriteSizes[0];
    return kSpriteSizes[static_cast<size_t>(spriteType)];
}

int SpriteAppearances::getSpritesPerSheet(int32_t spriteType)
{
    const Size size = getSpriteSize(spriteType);
    return (384 / size.width()) * (384 / size.height());
}

// When ranges overlap, the sheet added first wins. The loading flag is written only after a failed
// load, so callers must set it beforehand. Without load the sheet may come back with no pixels.
SpriteSheetPtr SpriteAppearances::getSheetBySpriteId(int id, bool& loading, bool load)
{
    if (id == 0) return nullptr;
    const auto found = std::find_if(m_sheets.begin(), m_sheets.end(), [id](const SpriteSheetPtr& sheet) {
        return sheet->firstId <= id && id <= sheet->lastId;
    });
    if (found == m_sheets.end()) return nullptr;
    const SpriteSheetPtr& sheet = *found;
    if (load && !loadSpriteSheet(sheet)) {
        // Another thread may have finished the sheet since this one found it loading.
        const int32_t state = sheet->state.load();
        if (state != SpriteSheet::Loaded) {
            // Tells the caller whether to ask again: true while another thread is decoding, false
            // when the sheet could not be loaded.
            loading = state == SpriteSheet::Loading;
            return nullptr;
        }
    }
    // Every successful lookup counts as a use, and release goes by this time.
    sheet->lastUse.store(g_clock.millis());
    return sheet;
}

bool SpriteAppearances::loadSpriteSheet(const SpriteSheetPtr& sheet)
{
    // A failed exchange overwrites this with the state it found, which the return then tests.
    int32_t state = SpriteSheet::NotLoaded;
    // One thread decodes; the others see it loading, or find it loaded meanwhile.
    if (!sheet->state.compare_exchange_strong(state, SpriteSheet::Loading)) return state == SpriteSheet::Loaded;

    const std::string path = m_path + sheet->file;
    try {
        if (!g_resources.fileExists(path)) {
            // Back to not loaded, so the next request looks for the file again; a missing file is
            // not logged.
            sheet->state.store(SpriteSheet::NotLoaded);
            return false;
        }
        const std::string file = g_resources.readFileContents(path);
        // The pixels are stored before the state, so a thread that sees the sheet become loaded
        // does not find it still without them.
        sheet->pixels.store(std::make_shared<const SpriteSheet::Pixels>(spritesheetfile::decode(file)));
        sheet->state.store(SpriteSheet::Loaded);
        return true;
    } catch (const std::exception& e) {
        // Without this reset the sheet would stay in the loading state and no thread would ever
        // decode it again.
        sheet->state.store(SpriteSheet::NotLoaded);
        g_logger.error("Failed to load single sprite sheet '{}': {}", sheet->file, e.what());
        return false;
    }
}

ImagePtr SpriteAppearances::getSpriteImage(int id, bool& loading)
{
    try {
        const SpriteSheetPtr sheet = getSheetBySpriteId(id, loading, true);
        if (!sheet) return nullptr;
        const Size size = getSpriteSize(sheet->spriteType);
        const int offset = id - sheet->firstId;
        const int perSheet = getSpritesPerSheet(sheet->spriteType);
        // The range set by addSpriteSheet already keeps the offset below this limit; the check
        // prevents a read past the pixels should the two ever disagree.
        if (offset < 0 || offset >= perSheet) {
            g_logger.error("Sprite id {} is out of bounds for sheet {} (offset {}, max {})", id, sheet->file, offset,
                           perSheet);
            return nullptr;
        }
        // Held for the copy: a collection may free the sheet meanwhile.
        const std::shared_ptr<const SpriteSheet::Pixels> pixels = sheet->pixels.load();
        // The sheet was freed after the lookup. Reporting it as loading lets the caller ask again,
        // and that request decodes it anew.
        if (!pixels) {
            loading = true;
            return nullptr;
        }
        const int columns = getColumns(sheet->spriteType);
        // Cells are numbered row by row: with 6 columns, offset 8 is row 1, column 2, so a 64x64
        // sprite starts at pixel row 64, 512 bytes into it.
        const int row = offset / columns;
        const int column = offset % columns;
        auto image = std::make_shared<Image>(size);
        const size_t rowBytes = static_cast<size_t>(size.width()) * 4;
        // A sheet row is wider than a sprite row unless the sprite spans the sheet, so the rows
        // are copied one at a time.
        for (int y = 0; y < size.height(); ++y) {
            const uint8_t* source = pixels->data() +
                                    static_cast<size_t>(row * size.height() + y) * spritesheetfile::kRowBytes +
                                    column * rowBytes;
            std::memcpy(image->getPixelData() + static_cast<size_t>(y) * rowBytes, source, rowBytes);
        }
        // Only an alpha of exactly 0 counts as empty, and a sprite with no more empty pixels than
        // the limit keeps counting as opaque.
        if (!image->hasZeroBytes()) {
            size_t transparent = 0;
            const uint8_t* data = image->getPixelData();
            for (size_t i = 3; i < image->getPixels().size(); i += 4)
                transparent += data[i] == 0;
            image->setZeroBytes(transparent > kMaxEmptyPixelsOfOpaqueSprite);
        }
        return image;
    } catch (const std::exception& e) {
        g_logger.error("Failed to get sprite id {}: {}", id, e.what());
        return nullptr;
    }
}

void SpriteAppearances::saveSheetToFileBySprite(int id, const std::string& file)
{
    bool loading = false;
    const SpriteSheetPtr sheet = getSheetBySpriteId(id, loading, true);
    if (!sheet) return;
    const std::shared_ptr<const SpriteSheet::Pixels> pixels = sheet->pixels.load();
    if (!pixels) return;
    savePixels(Image(Size(spritesheetfile::kSide, spritesheetfile::kSide), 4, pixels->data()), file);
}

void SpriteAppearances::saveSpriteToFile(int id, const std::string& file)
{
    bool loading = false;
    // When another thread is still decoding the sheet, nothing is saved and the caller gets no
    // sign of it.
    if (const ImagePtr image = getSpriteImage(id, loading)) savePixels(*image, file);
}

size_t SpriteAppearances::countLoadedSheets() const
{
    return static_cast<size_t>(
        std::count_if(m_sheets.begin(), m_sheets.end(), [](const SpriteSheetPtr& sheet) { return isLoaded(*sheet); }));
}

// Frees in two steps: first each sheet idle for at least the given time, then the least recently
// used of the rest until only the allowed number remains. With five loaded sheets, one of them
// idle too long, and a keep of 2, the first step frees one and the second two, so the result is 3.
size_t SpriteAppearances::release(int64_t idleMillis, size_t keep)
{
    const int64_t now = g_clock.millis();
    size_t freed = 0;
    std::vector<SpriteSheet*> kept;
    for (const SpriteSheetPtr& sheet : m_sheets) {
        // This also passes over sheets that are being decoded, so their loading is not disturbed.
        if (!isLoaded(*sheet)) continue;
        if (now - sheet->lastUse.load() >= idleMillis) {
            freeSheet(*sheet);
            ++freed;
        } else {
            kept.push_back(sheet.get());
        }
    }
    if (kept.size() > keep) {
        // The most recently used come first, so everything from index keep onwards is the oldest
        // part.
        std::sort(kept.begin(), kept.end(),
                  [](const SpriteSheet* a, const SpriteSheet* b) { return a->lastUse.load() > b->lastUse.load(); });
        for (size_t i = keep; i < kept.size(); ++i)
            freeSheet(*kept[i]);
        freed += kept.size() - keep;
    }
    return freed;
}
