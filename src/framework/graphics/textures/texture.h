#pragma once

#include "framework/core/clock.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"
#include "framework/graphics/textures/atlasregion.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct AtlasRegion;

// One OpenGL 2D texture with what it takes to create it late, sample it and release it safely. Textures are
// made on any thread but OpenGL is called only on the main thread: a texture made from an image keeps the
// image until the draw path first uses it there (create), and a texture that dies anywhere only queues its
// OpenGL name for the texture manager to delete in one batch.
class Texture : public std::enable_shared_from_this<Texture>
{
public:
    enum Flag : uint16_t
    {
        HasMipmaps = 0x01,
        Smooth = 0x02,
        UpsideDown = 0x04,
        Repeat = 0x08,
        Compress = 0x10,
        BuildMipmaps = 0x20,
        AtlasManaged = 0x40,
    };

    // Unique ids start here and are never reused, so they never collide with render-target handles.
    static constexpr uint32_t kFirstUniqueId = 65535;
    static constexpr int kAtlasTypes = 2;

    Texture();
    // Made at once with empty storage, for render targets; main thread. An invalid size gives a name without
    // storage, which a resize gives later.
    explicit Texture(const Size& size);
    // Keeps the image for the first use; no OpenGL call, any thread.
    explicit Texture(const ImagePtr& image, bool buildMipmaps = false, bool compress = false);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads the waiting image, reloading it from the source path first when its pixels were dropped;
    // harmless when there is nothing to do. Main thread.
    virtual void create();
    void bind() const;
    // New empty storage of that size (an empty or invalid size keeps the old one); main thread.
    void resize(const Size& size);
    // Replaces the pixels; reuses the storage when the level-0 size and channels are unchanged.
    void uploadPixels(const uint8_t* pixels, int level = 0, int channels = 4, bool compress = false);
    // Uploads the image into this texture's name at once (the image is shrunk in place for mipmaps).
    void uploadImage(const ImagePtr& image, bool buildMipmaps, bool compress);
    virtual void buildHardwareMipmaps();
    virtual void setSmooth(bool smooth);
    virtual void setRepeat(bool repeat);
    void setUpsideDown(bool upsideDown);
    virtual bool isAnimatedTexture() const { return false; }
    // Lets the draw path offer the texture to the texture atlases.
    virtual void allowAtlasCache();

    uint32_t getUniqueId() const { return m_uniqueId; }
    uint32_t getId() const { return m_id.load(std::memory_order_relaxed); }
    uint64_t getHash() const { return m_hash.load(std::memory_order_relaxed); }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    uint16_t getTextureMatrixId() const { return m_textureMatrixId; }
    uint32_t getUpdateCount() const { return m_updateCount.load(std::memory_order_relaxed); }
    // For pixels drawn into the texture from outside, as an atlas does into its layers.
    void raiseUpdateCount() { m_updateCount.fetch_add(1, std::memory_order_relaxed); }
    bool isSmooth() const { return hasFlag(Smooth); }
    bool isRepeat() const { return hasFlag(Repeat); }
    bool isUpsideDown() const { return hasFlag(UpsideDown); }
    bool hasMipmaps() const { return hasFlag(HasMipmaps); }
    bool isAtlasManaged() const { return hasFlag(AtlasManaged); }
    bool hasFlag(Flag flag) const { return (m_flags.load(std::memory_order_relaxed) & flag) != 0; }

    ImagePtr getPendingImage() const;
    // Drops the waiting pixels of a texture not drawn for a while; it reloads them from its source path
    // when it is next drawn.
    void releasePendingImage() { storePendingImage(nullptr); }
    // New pixels for a texture that has no OpenGL name yet (a live reload); they are uploaded at its next use.
    void setPendingImage(ImagePtr image)
    {
        storePendingImage(std::move(image));
        m_failedToLoad = false;
    }
    const std::string& getSourcePath() const { return m_sourcePath; }
    void setSourcePath(std::string path) { m_sourcePath = std::move(path); }
    // Calendar seconds of the last load from the file; 0 when it never was.
    int64_t getLoadTime() const { return m_loadTime; }
    void setLoadTime(int64_t time) { m_loadTime = time; }
    // Loaders on any thread restart the last-use time whenever they hand the texture out; garbage
    // collection reads how long it has been unused.
    void restartLastUse() { m_lastUse.store(g_clock.millis(), std::memory_order_relaxed); }
    int64_t getLastUseElapsed() const { return g_clock.millis() - m_lastUse.load(std::memory_order_relaxed); }
    // The reload from the source path failed: the texture stays blank instead of trying the file again at
    // every draw.
    bool hasFailedToLoad() const { return m_failedToLoad; }

    // The texture's place in the atlas of each type (0 the map atlas, 1 the foreground atlas); the atlases
    // set them on the main thread.
    AtlasRegion* getAtlasRegion(int atlasType) const { return m_atlasRegions[atlasType].load(); }
    // The region, once the texture's pixels are in the atlas's layer; null before. Inline: every recorded draw
    // of a texture asks.
    const AtlasRegion* getReadyAtlasRegion(int atlasType) const
    {
        const AtlasRegion* const region = getAtlasRegion(atlasType);
        return region && region->isReady() ? region : nullptr;
    }
    // The ready region in the atlas of the pool the calling thread records; null outside a recording.
    const AtlasRegion* getAtlasRegion() const;
    void setAtlasRegion(int atlasType, AtlasRegion* region) { m_atlasRegions[atlasType].store(region); }

protected:
    bool setupSize(const Size& size);
    void setupFilters() const;
    void setupWrap() const;
    void setupTextureMatrix();
    void uploadLevel(int level, const Size& size, const uint8_t* pixels, int channels, bool compress);
    void createTexture();
    void setFlag(Flag flag, bool enabled);
    void updateHash();
    void clearAtlasRegions();
    void storePendingImage(ImagePtr image);

    uint32_t m_uniqueId;
    std::array<std::atomic<AtlasRegion*>, kAtlasTypes> m_atlasRegions{};
    // The name and the waiting pixels are written where OpenGL runs while garbage collection and the memory
    // report read them on the logic thread.
    std::atomic<uint32_t> m_id{0};
    int64_t m_loadTime = 0;
    // Follows the name; the logic thread's recording reads it while the first use makes the name.
    std::atomic<uint64_t> m_hash{0};
    Size m_size;
    std::atomic<int64_t> m_lastUse;
    int m_uploadedFormat = -1;
    uint16_t m_textureMatrixId = 0;
    std::atomic<uint32_t> m_updateCount{0};
    ImagePtr m_pendingImage;
    mutable std::mutex m_pendingImageLock;
    std::string m_sourcePath;
    // Loaders on several threads may set the smoothing of one cached texture at once.
    std::atomic<uint16_t> m_flags{0};
    bool m_failedToLoad = false;
};
