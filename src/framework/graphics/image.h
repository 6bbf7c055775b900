#pragma once

#include "framework/geometry/point.h"
#include "framework/geometry/size.h"
#include "framework/graphics/declarations.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Color;

// A CPU pixel buffer: rows top to bottom, pixels left to right, `channels` bytes per pixel (R, G, B, A for
// four). Textures are made from images; images come from PNG and APNG files, read-backs, sprites and QR
// codes, and go back out as PNG files. An animated file keeps its frames beside the first one. Images are
// shared and changed by one thread at a time; the two process-wide counters are atomic.
class Image
{
public:
    struct Frame
    {
        ImagePtr image;
        int32_t delay; // milliseconds
    };

    // width × height × channels bytes copied from pixels when given, else zeroed.
    explicit Image(const Size& size, int channels = 4, const uint8_t* pixels = nullptr);
    // Takes the bytes as they are; there must be width × height × channels of them.
    Image(const Size& size, int channels, std::vector<uint8_t>&& pixels);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The file through the virtual file system (".png" appended when missing), counted in the image-load
    // statistics. A file that cannot be read throws the resource manager's exception; a file that cannot be
    // decoded logs one line naming it and gives null.
    static ImagePtr load(const std::string& file);
    static ImagePtr loadPNG(const std::string& file);
    // PNG or APNG bytes; `source` names them in the log line of a refusal.
    static ImagePtr loadPNG(const void* data, size_t size, std::string_view source = "(memory)");
    // Writes the image as an 8-bit PNG file into the write directory (RGBA for four channels, grey, grey and
    // alpha or RGB for fewer); throws stdext::exception on failure.
    void savePNG(const std::string& file) const;
    // One pixel per module, dark modules black and light ones white, with a light border of `border`
    // modules; null (and an error line) when the text cannot be encoded.
    static ImagePtr fromQRCode(const std::string& text, int border);

    void flipVertically();
    // The three below work on four-channel images and leave others as they are.
    // Sets the alpha byte of every pixel.
    void setOpacity(uint8_t alpha);
    // Copies the source's pixels whose alpha is not 0 to this image at point; what falls outside is skipped.
    void blit(const Point& point, const ImagePtr& source);
    // Halves the image into its next mipmap level, averaging the visible pixels (alpha above 15) of each
    // 2 × 2 block, or of each pair in a one-pixel strip; false once it is 1 × 1 or empty.
    bool nextMipmap();
    // Each writes `channels` bytes at (x + y × width) × channels when that offset lies inside the pixels.
    void setPixel(int x, int y, const Color& color);
    void setPixel(int x, int y, uint32_t rgba); // red in the low byte
    void setPixel(int x, int y, const uint8_t* pixel);
    // Exchanges bytes 0 and 2 of every pixel: RGBA to BGRA and back.
    void swapRedBlue();
    void addFrame(const ImagePtr& image, int32_t delay) { m_frames.push_back({image, delay}); }

    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    int getChannels() const { return m_channels; }
    std::vector<uint8_t>& getPixels() { return m_pixels; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    uint8_t* getPixelData() { return m_pixels.data(); }
    const uint8_t* getPixelData() const { return m_pixels.data(); }
    size_t getPixelCount() const { return static_cast<size_t>(m_size.area()); }
    const std::vector<Frame>& getFrames() const { return m_frames; }
    bool isAnimated() const { return !m_frames.empty(); }
    // Whether at least four of the pixel bytes are 0 (set by loadPNG; the sprite code passes it on).
    bool hasZeroBytes() const { return m_zeroBytes; }
    void setZeroBytes(bool zeroBytes) { m_zeroBytes = zeroBytes; }

    // Images alive, and the pixel bytes they hold.
    static uint64_t getInstanceCount() { return s_instanceCount.load(std::memory_order_relaxed); }
    static uint64_t getTotalBytes() { return s_totalBytes.load(std::memory_order_relaxed); }

private:
    std::vector<uint8_t> m_pixels;
    Size m_size;
    int32_t m_channels;
    bool m_zeroBytes = false;
    std::vector<Frame> m_frames;

    static std::atomic<uint64_t> s_instanceCount;
    static std::atomic<uint64_t> s_totalBytes;
};
