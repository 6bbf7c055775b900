#pragma once

#include "framework/geometry/rect.h"
#include "framework/render/frame/renderframe.h"

#include <cstdint>
#include <string>
#include <string_view>

class CoordsBuffer;

// Text dumps of an assembled frame, for a developer reading what the renderer was asked to do.
std::string describeFrame(const RenderFrame& frame);
std::string describeFrameSummary(const RenderFrame& frame);

// "x1,y1,WxH", or "-" for an invalid rectangle.
std::string rectText(const Rect& rect);
std::string formatFloat(float value);
// FNV-1a over the positions of the range (and its texture coordinates when textured); 0 for no geometry.
uint64_t geometryHash(const CoordsBuffer* coords, uint32_t firstVertex, uint32_t count, bool textured);
std::string_view blendModeName(uint8_t compositionMode);
std::string_view loadOpName(LoadOp loadOp);
