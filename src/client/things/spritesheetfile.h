#pragma once

#include "client/things/spritesheet.h"

#include <string_view>

namespace spritesheetfile {

inline constexpr int kSide = 384;
inline constexpr size_t kRowBytes = kSide * 4;
inline constexpr size_t kPixelBytes = kRowBytes * kSide;
// The bitmap header before the pixels, and so the most a sheet's bitmap may decode to.
inline constexpr size_t kBitmapHeaderBytes = 122;
inline constexpr size_t kMaxBitmapBytes = kBitmapHeaderBytes + kPixelBytes;

// The RGBA pixels (rows top to bottom, magenta made transparent) of a sheet file's bytes: its header, its
// raw LZMA1 data and the bitmap inside. Throws stdext::exception naming what is wrong.
SpriteSheet::Pixels decode(std::string_view file);

} // namespace spritesheetfile
