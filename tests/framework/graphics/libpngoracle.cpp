/*
 * Decodes a PNG held in memory with libpng, as an independent reading to compare other decoders
 * with. decodeWithLibpng owns the image, the reader and the row pointers, and the callbacks reach
 * the reader through libpng's io pointer. An error is stored there and jumps back to readGuarded,
 * which returns false.
 */
#include "libpngoracle.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace {
struct Reader
{
    std::string_view file;
    size_t position = 0;
    std::string error;
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // The position never passes the size, so this subtraction cannot wrap, whereas adding the
    // count to the position could.
    if (reader->file.size() - reader->position < count) png_error(png, "read past the end of the file");
    std::memcpy(out, reader->file.data() + reader->position, count);
    reader->position += count;
}

void onError(png_structp png, png_const_charp message)
{
    static_cast<Reader*>(png_get_io_ptr(png))->error = message;
    // libpng requires an error handler not to return, so control leaves by the jump.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The reading itself; libpng's errors jump out of it, so everything it fills belongs to the caller.
void readTransformed(png_structp png, png_infop info, LibpngImage& image, std::vector<png_bytep>& rows)
{
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);

    image.width = png_get_image_width(png, info);
    image.height = png_get_image_height(png, info);
    // The row pointers below step by four bytes per pixel; a longer row would make libpng write
    // past its place.
    if (png_get_rowbytes(png, info) != size_t(image.width) * 4) png_error(png, "the transforms did not give RGBA");
    // The buffer gets its full size before pointers into it are taken, as a later resize could
    // move it.
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y)
        rows.push_back(image.rgba.data() + size_t(y) * image.width * 4);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    image.ok = true;
}

bool readGuarded(png_structp png, png_infop info, LibpngImage& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    readTransformed(png, info, image, rows);
    return true;
}
} // namespace

LibpngImage decodeWithLibpng(std::string_view file)
{
    LibpngImage image;
    Reader reader{file, 0, {}};
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &reader, readBytes);
    if (!readGuarded(png, info, image, rows)) {
        // A failure halfway leaves sizes and some pixels behind, so the whole result is reset
        // before the error is set.
        image = {};
        image.error = reader.error;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}
