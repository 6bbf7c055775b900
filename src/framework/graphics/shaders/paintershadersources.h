#pragma once

#include <string_view>

// The GLSL pieces of the painter's programs. A program's source joins two pieces; each piece declares the
// functions it calls, so the order of joining does not matter to GLSL. All are compiled behind the
// precision prefix (Shader), so their precision words vanish on desktop drivers.
namespace glsl {

extern const std::string_view kPositionFunction;
extern const std::string_view kPlainVertexMain;
extern const std::string_view kTexturedVertexMain;
extern const std::string_view kFragmentMain;
extern const std::string_view kTexturedPixel;
extern const std::string_view kSolidPixel;
extern const std::string_view kMaskPixel;
extern const std::string_view kLineVertex;
extern const std::string_view kLineFragment;

} // namespace glsl
