/*
 * Resolves a file name to a path, looks it up in the shared cache and, on a miss, reads and
 * decodes the file and stores the result. Both loadTexture overloads end in makeTexture, which
 * builds a still texture or registers an animated one for poll to step. Cache and animation list
 * share one reader-writer lock, taken for short lookups and inserts while loading. Once started, a
 * repeating event on the main dispatcher compares file times with load times and replaces changed
 * pixels inside the existing texture objects, so their holders keep valid pointers.
 */
#include "framework/graphics/textures/texturemanager.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/clock.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/imageloadstatistics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/png/apngdecoder.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/http/http.h"

#include <algorithm>
#include <ctime>
#include <fmt/format.h>
#include <mutex>
#include <utility>

TextureManager g_textures;

namespace {

constexpr std::string_view kDownloads = "/downloads/";
constexpr int64_t kAnimationStepMillis = 16;
constexpr int32_t kLiveReloadMillis = 1000;
constexpr size_t kStatsShown = 6;

int64_t calendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// File times come in 100-nanosecond units since 1601-01-01 UTC; 0 when the file cannot be read.
int64_t fileTimeToCalendarSeconds(int64_t fileTime)
{
    constexpr int64_t kUnitsPerSecond = 10'000'000;
    constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    // A file time of 116,444,736,000,000,000 divides to 11,644,473,600 seconds, and subtracting
    // the offset gives 0, the start of 1970, which makes the result comparable with
    // calendarSeconds.
    return fileTime / kUnitsPerSecond - kSecondsFrom1601To1970;
}

std::span<const uint8_t> bytesOf(const std::string& data)
{
    return {reinterpret_cast<const uint8_t*>(data.data()), data.size()};
}

void prepareForUse(const TexturePtr& texture, bool smooth)
{
    texture->restartLastUse();
    // Cached textures are shared, so the latest request decides the smoothing for every holder.
    if (texture->isSmooth() != smooth) texture->setSmooth(smooth);
}

} // namespace

void TextureManager::init()
{
    m_emptyTexture = std::make_shared<Texture>();
}

void TextureManager::terminate()
{
    // The event's callback captures this manager, so it is cancelled before the cache it walks is
    // emptied.
    if (m_liveReloadEvent) {
        m_liveReloadEvent->cancel();
        m_liveReloadEvent.reset();
    }
    {
        std::unique_lock lock(m_lock);
        m_textures.clear();
        m_animatedTextures.clear();
    }
    m_emptyTexture.reset();
    m_matrices.clear();
}

TexturePtr TextureManager::getTexture(const std::string& fileName, bool smooth)
{
    const std::string path = g_resources.resolvePath(fileName);
    TexturePtr texture;
    {
        // The lock ends with this block, before any reading or decoding. Two threads that miss the
        // same path may therefore both load it; the later insert replaces the cached entry, and
        // the other caller keeps its own texture.
        std::shared_lock lock(m_lock);
        if (const auto it = m_textures.find(path); it != m_textures.end()) texture = it->second;
    }

    if (path.starts_with(kDownloads)) {
        // The server's file name is the path without the prefix: "/downloads/a.png" asks for
        // "a.png". A decoded download replaces any cache hit and returns below, before the insert.
        if (const HttpResultPtr download = g_http.getFile(path.substr(kDownloads.size())))
            texture = loadTexture(bytesOf(download->response), path);
    }

    if (texture) {
        prepareForUse(texture, smooth);
        return texture;
    }

    try {
        const std::string file = g_resources.guessFilePath(path, "png");
        const std::string bytes = g_resources.readFileContents(file);
        texture = loadTexture(bytesOf(bytes), file);
    } catch (const std::exception& e) {
        g_logger.error("Unable to load texture '{}': {}", fileName, e.what());
    }
    if (!texture) return nullptr;

    // Set before the texture enters the cache, because reloadChangedTextures compares this time
    // with the file's as soon as it finds the entry.
    texture->setLoadTime(calendarSeconds());
    texture->allowAtlasCache();
    texture->setSourcePath(path);
    {
        std::unique_lock lock(m_lock);
        m_textures.insert_or_assign(path, texture);
    }
    prepareForUse(texture, smooth);
    return texture;
}

TexturePtr TextureManager::loadTexture(std::istream& stream, const std::string& source)
{
    ApngData apng;
    if (loadApng(stream, apng, source) != 0) return nullptr;
    return makeTexture(std::move(apng));
}

TexturePtr TextureManager::loadTexture(std::span<const uint8_t> data, const std::string& source)
{
    ApngData apng;
    if (loadApng(data, apng, source) != 0) return nullptr;
    return makeTexture(std::move(apng));
}

TexturePtr TextureManager::makeTexture(ApngData&& apng)
{
    const Size size(static_cast<int>(apng.width), static_cast<int>(apng.height));
    // The smallest of the three counts keeps the loops below within the frames and delays at hand:
    // a frameCount of 10 with 7 framesSeen and 8 delays plays 7 frames.
    const uint32_t frames = std::min({apng.frameCount, apng.framesSeen, static_cast<uint32_t>(apng.delays.size())});
    if (frames < 2) {
        // Cuts the buffer to a single frame before the image takes it over.
        apng.pixels.resize(apng.frameBytes());
        return std::make_shared<Texture>(std::make_shared<Image>(size, 4, std::move(apng.pixels)));
    }

    std::vector<ImagePtr> images;
    images.reserve(frames);
    for (uint32_t i = 0; i < frames; ++i)
        images.push_back(std::make_shared<Image>(size, 4, apng.frame(i)));
    const std::vector<uint16_t> delays(apng.delays.begin(), apng.delays.begin() + frames);
    auto animated = std::make_shared<AnimatedTexture>(size, images, delays, static_cast<uint16_t>(apng.playCount));
    // The list may grow on a loading thread while poll walks it, hence the exclusive lock. The
    // lock is not recursive, so callers must not hold it when they load a texture.
    std::unique_lock lock(m_lock);
    m_animatedTextures.push_back(animated);
    return animated;
}

void TextureManager::poll()
{
    const int64_t now = g_clock.millis();
    // After a step at 1000 ms, a call at 1010 is skipped and one at 1020 steps again; the next
    // interval counts from 1020, not from 1016.
    if (now - m_lastAnimationStep < kAnimationStepMillis) return;
    m_lastAnimationStep = now;

    std::shared_lock lock(m_lock);
    for (const AnimatedTexturePtr& texture : m_animatedTextures)
        texture->update();
}

void TextureManager::liveReload()
{
    if (m_liveReloadEvent) return;
    m_liveReloadEvent = g_mainDispatcher.cycleEvent([this] { reloadChangedTextures(); }, kLiveReloadMillis);
}

void TextureManager::reloadChangedTextures()
{
    bool uploaded = false;
    // Shared access is enough: the loop alters the textures but neither adds nor removes map
    // entries.
    std::shared_lock lock(m_lock);
    for (const auto& [path, texture] : m_textures) {
        const std::string file = g_resources.guessFilePath(path, "png");
        const int64_t fileTime = g_resources.getFileTime(file);
        if (fileTime == 0 || fileTimeToCalendarSeconds(fileTime) <= texture->getLoadTime()) continue;

        ImagePtr image;
        try {
            image = Image::load(file);
        } catch (const std::exception& e) {
            g_logger.error("Unable to reload texture '{}': {}", file, e.what());
        }
        if (!image) continue; // the old pixels stay
        if (texture->getId() != 0) {
            texture->uploadImage(image, texture->hasMipmaps(), false);
            uploaded = true;
        } else {
            texture->setPendingImage(image); // not uploaded yet: there is no name to upload into
        }
        // Reached only after a successful decode. A file that fails keeps its old load time, so
        // the next pass tries it again.
        texture->setLoadTime(calendarSeconds());
    }
    // The uploads bound other textures behind the painter's back.
    if (uploaded && g_painter) g_painter->refreshState();
}

void TextureManager::clearCache()
{
    std::unique_lock lock(m_lock);
    m_animatedTextures.clear();
    m_textures.clear();
}

std::string TextureManager::getStats()
{
    const std::map<std::string, ImageLoadStatistics::Entry> loads = g_imageLoadStatistics.take();
    if (loads.empty()) return "none";

    std::vector<std::pair<std::string, ImageLoadStatistics::Entry>> largest(loads.begin(), loads.end());
    // Entries with equal byte counts stay in the key order of the map they were copied from.
    std::stable_sort(largest.begin(), largest.end(),
                     [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });
    std::string text;
    for (size_t i = 0; i < std::min(largest.size(), kStatsShown); ++i) {
        const auto& [key, entry] = largest[i];
        if (!text.empty()) text += ", ";
        // Whole kilobytes, rounded down: 1536 bytes show as 1 KB.
        text += fmt::format("{} x{} (~{} KB)", key, entry.count, entry.bytes / 1024);
    }
    return text;
}
