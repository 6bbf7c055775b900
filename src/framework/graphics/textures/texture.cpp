/*
 * Carries a texture from a waiting image or an empty size to an OpenGL name with storage, wrap and
 * filters, and at last to its release. The image constructor records only size and flags; create()
 * later makes the name, uploads the levels and drops the pixels. The wrap and filter helpers act
 * on whatever texture is bound, so bind() has to come before them. Flags set while there is no
 * name take effect at the upload, whereas a texture managed by the atlases changes its filter by
 * leaving its region.
 */
#include "framework/graphics/textures/texture.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/render/renderregistry.h"
#include "framework/stats/stats.h"
#include "framework/stdext/thread.h"

#include <GL/glew.h>
#include <algorithm>

namespace {

std::atomic<uint32_t> g_nextUniqueId{Texture::kFirstUniqueId};

struct UploadFormat
{
    GLint internalFormat;
    GLenum pixelFormat;
};

UploadFormat uploadFormatOf(int channels)
{
    switch (channels) {
    case 1:
        return {GL_R8, GL_LUMINANCE};
    case 2:
        return {GL_R8, GL_LUMINANCE_ALPHA};
    case 3:
        return {GL_RGB, GL_RGB};
    default:
        return {GL_RGBA, GL_RGBA};
    }
}

} // namespace

Texture::Texture() : m_uniqueId(g_nextUniqueId.fetch_add(1)), m_lastUse(g_clock.millis())
{
    updateHash();
    RenderRegistry::instance().registerTexture(this);
    // Every other constructor starts here, so each texture counts once.
    g_stats.addTexture();
}

Texture::Texture(const Size& size) : Texture()
{
    if (!setupSize(size) || !g_window.hasGLContext()) return;
    createTexture();
    bind();
    if (size.isValid()) uploadLevel(0, m_size, nullptr, 4, false);
    setupWrap();
    setupFilters();
}

void Texture::resize(const Size& size)
{
    // The order of the tests matters: a nameless texture has already taken the new size when the
    // last test ends the call, so only the storage is skipped.
    if (size.width() <= 0 || size.height() <= 0 || size == m_size || !setupSize(size) || getId() == 0) return;
    bind();
    uploadLevel(0, m_size, nullptr, 4, false);
}

Texture::Texture(const ImagePtr& image, bool buildMipmaps, bool compress) : Texture()
{
    setFlag(BuildMipmaps, buildMipmaps);
    setFlag(Compress, compress);
    m_pendingImage = image;
    // An image past the size limit leaves the size unset; create() still makes a name for it, but
    // uploadImage() stops before giving it storage.
    setupSize(image->getSize());
}

Texture::~Texture()
{
    // A texture without a name may still hold an atlas region, so either is reason enough to queue
    // it. The unique id goes along because the atlases know the texture by it.
    if (g_graphics.isInitialized() && (getId() != 0 || getAtlasRegion(0) || getAtlasRegion(1)))
        g_textures.queueDeletion({getId(), m_uniqueId});
    RenderRegistry::instance().removeTexture(m_uniqueId);
    g_stats.removeTexture();
}

void Texture::updateHash()
{
    const uint32_t id = getId();
    // The unique id stands in until there is a name, so nameless textures still hash apart. The
    // multiplication spreads the bits upwards and the shift folds the high ones back into the low
    // ones.
    const uint64_t x = id != 0 ? id : m_uniqueId;
    const uint64_t y = x * 0xff51afd7ed558ccdULL;
    m_hash.store(y ^ (y >> 33), std::memory_order_relaxed);
}

// Each change is one atomic read-modify-write, so threads that set different flags at once do not
// undo each other.
void Texture::setFlag(Flag flag, bool enabled)
{
    if (enabled)
        m_flags.fetch_or(flag, std::memory_order_relaxed);
    else
        m_flags.fetch_and(static_cast<uint16_t>(~flag), std::memory_order_relaxed);
}

bool Texture::setupSize(const Size& size)
{
    if (size == m_size) return true;
    // Storage of the old size cannot take pixels of a new one, so the next uploadPixels() has to
    // allocate afresh.
    m_uploadedFormat = -1;
    const int maxSize = g_graphics.getMaxTextureSize();
    if (std::max(size.width(), size.height()) > maxSize) {
        g_logger.error("loading texture with size {}x{} failed, the maximum size allowed by the graphics card is "
                       "{}x{}, to prevent crashes the texture will be displayed as a blank texture",
                       size.width(), size.height(), maxSize, maxSize);
        return false;
    }
    m_size = size;
    setupTextureMatrix();
    return true;
}

void Texture::setupTextureMatrix()
{
    m_textureMatrixId = g_textures.getMatrixId(m_size, isUpsideDown());
}

void Texture::createTexture()
{
    GLuint id = getId();
    // The old name goes first; overwriting it would leak its storage.
    if (g_graphics.isInitialized() && id != 0) glDeleteTextures(1, &id);
    glGenTextures(1, &id);
    m_id.store(id, std::memory_order_relaxed);
    updateHash();
}

void Texture::bind() const
{
    if (const uint32_t id = getId(); id != 0) glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::uploadLevel(int level, const Size& size, const uint8_t* pixels, int channels, bool compress)
{
    const UploadFormat format = uploadFormatOf(channels);
    const GLint internalFormat = compress ? GL_COMPRESSED_RGBA : format.internalFormat;
    glTexImage2D(GL_TEXTURE_2D, level, internalFormat, size.width(), size.height(), 0, format.pixelFormat,
                 GL_UNSIGNED_BYTE, pixels);
    // Only plain level-0 storage is remembered by its channels; the -1 after a compressed upload
    // keeps uploadPixels() from updating it in place.
    if (level == 0 && size == m_size) m_uploadedFormat = compress ? -1 : channels;
}

void Texture::setupFilters() const
{
    if (m_id == 0) return;
    const bool smooth = isSmooth();
    const bool mipmaps = hasMipmaps();
    const GLint minFilter =
        smooth ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
}

void Texture::setupWrap() const
{
    const GLint wrap = isRepeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Texture::uploadImage(const ImagePtr& image, bool buildMipmaps, bool compress)
{
    // The size is taken before the loop because nextMipmap() shrinks the image: a 4x4 image goes
    // up as 4x4, 2x2 and 1x1 at levels 0, 1 and 2, while m_size stays 4x4.
    if (!setupSize(image->getSize())) return;
    bind();
    int level = 0;
    do {
        uploadLevel(level++, image->getSize(), image->getPixelData(), image->getChannels(), compress);
    } while (buildMipmaps && image->nextMipmap());
    // A whole chain down to 1x1 is in place, so minification may use it.
    if (buildMipmaps) setFlag(HasMipmaps, true);
    setupWrap();
    setupFilters();
}

ImagePtr Texture::getPendingImage() const
{
    std::lock_guard lock(m_pendingImageLock);
    return m_pendingImage;
}

void Texture::storePendingImage(ImagePtr image)
{
    std::lock_guard lock(m_pendingImageLock);
    // After the swap the parameter holds the old image, which is let go only once the lock is
    // released.
    m_pendingImage.swap(image);
}

void Texture::create()
{
    ImagePtr image = getPendingImage();
    if (!image && getId() == 0 && !m_sourcePath.empty() && !m_failedToLoad) {
        // Garbage collection dropped the waiting pixels; a file that has gone since is not tried again at
        // every draw.
        try {
            image = Image::load(m_sourcePath);
        } catch (const std::exception& e) {
            g_logger.error("Unable to reload texture '{}': {}; it stays blank", m_sourcePath, e.what());
        }
        m_failedToLoad = !image;
        storePendingImage(image);
    }
    // Without a context the image stays waiting, so a later call can still upload it.
    if (!g_window.hasGLContext() || !image) return;

    createTexture();
    uploadImage(image, hasFlag(BuildMipmaps), hasFlag(Compress));
    releasePendingImage();
}

void Texture::uploadPixels(const uint8_t* pixels, int level, int channels, bool compress)
{
    m_updateCount.fetch_add(1, std::memory_order_relaxed);
    bind();
    // Overwriting in place needs level 0 and the same uncompressed channels as before. The range
    // test also turns away -1, which would otherwise equal the unset format.
    if (level != 0 || compress || channels != m_uploadedFormat || channels < 1 || channels > 4) {
        uploadLevel(level, m_size, pixels, channels, compress);
        return;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_size.width(), m_size.height(), uploadFormatOf(channels).pixelFormat,
                    GL_UNSIGNED_BYTE, pixels);
}

const AtlasRegion* Texture::getAtlasRegion() const
{
    // The atlas comes from the pool being recorded, so one texture can give different regions in
    // different pools.
    if (!g_drawPool.hasCurrentPool()) return nullptr;
    const auto& atlas = g_drawPool.getCurrentPool().getAtlas();
    return atlas ? getReadyAtlasRegion(atlas->getType()) : nullptr;
}

void Texture::clearAtlasRegions()
{
    for (auto& region : m_atlasRegions)
        region.store(nullptr);
}

void Texture::setSmooth(bool smooth)
{
    if (smooth == isSmooth()) return;
    // The flag changes before the removal, so a draw that offers the texture again already picks
    // the table of the new filter.
    setFlag(Smooth, smooth);

    if (isAtlasManaged()) {
        // The region leaves its atlas; the draw path then offers the texture again with the new filter. The
        // atlases change only on the main thread, which may have drawn the texture under the new filter
        // before the removal gets there: the atlas frees whichever region the texture holds by then.
        if (stdext::getThreadId() == g_mainThreadId) {
            g_drawPool.removeTextureFromAtlases(m_uniqueId);
            clearAtlasRegions();
            return;
        }
        // The removal needs only the id and so works after the texture has died; the pointers are
        // cleared only if it still lives.
        g_mainDispatcher.addEvent([uniqueId = m_uniqueId, weak = weak_from_this()] {
            g_drawPool.removeTextureFromAtlases(uniqueId);
            if (const TexturePtr self = weak.lock()) self->clearAtlasRegions();
        });
        return;
    }
    if (m_id == 0) return;
    bind();
    setupFilters();
}

void Texture::setRepeat(bool repeat)
{
    if (repeat == isRepeat()) return;
    setFlag(Repeat, repeat);
    // A nameless texture just keeps the flag, which setupWrap() reads at the upload.
    if (m_id == 0) return;
    bind();
    setupWrap();
}

void Texture::setUpsideDown(bool upsideDown)
{
    if (upsideDown == isUpsideDown()) return;
    setFlag(UpsideDown, upsideDown);
    // The matrix is looked up by size and orientation, so it is fetched again once the flag has
    // changed.
    setupTextureMatrix();
}

void Texture::buildHardwareMipmaps()
{
    // GLEW leaves this function pointer null where the driver does not offer the function.
    if (hasMipmaps() || !glGenerateMipmap) return;
    setFlag(HasMipmaps, true);
    bind();
    setupFilters();
    glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::allowAtlasCache()
{
    const bool smooth = isSmooth();
    // On a texture not yet managed, this switch gives its own name the nearest filter. The second
    // call, now managed, restores the flag by the atlas path and leaves the name's filter alone.
    if (smooth) setSmooth(false);
    setFlag(AtlasManaged, true);
    setSmooth(smooth);
}
