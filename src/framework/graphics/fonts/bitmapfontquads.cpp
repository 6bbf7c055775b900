/*
 * Turns text that is already laid out into pairs of screen and texture rectangles, one for each
 * glyph that survives clipping. The methods share the same steps: give up on an invalid rectangle
 * or absent texture, build a GlyphClipper, then pass it each byte with the position at the same
 * index. The quad list keeps coordinates of the font texture itself, while the buffer fillers
 * shift them by the atlas offset.
 */
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/glyphclipping.h"

#include <absl/container/flat_hash_map.h>
#include <algorithm>

namespace {
// The glyphs that have positions: a positions list shorter than the text ends the glyphs early instead of
// being read past its end.
size_t placedGlyphCount(std::string_view text, const std::vector<Point>& positions)
{
    // The list may also be longer than the text, as layout never shrinks it; the entries past the
    // text are stale.
    return std::min(text.size(), positions.size());
}
} // namespace

GlyphQuads BitmapFont::getDrawTextCoords(std::string_view text, const Size& textBoxSize, Fw::AlignmentFlag align,
                                         const Rect& screenRect, const std::vector<Point>& positions) const
{
    GlyphQuads quads;
    if (!screenRect.isValid() || !m_texture) return quads;
    quads.reserve(text.size());
    const GlyphClipper clipper(*this, textBoxSize, align, screenRect);
    Rect destination;
    Rect source;
    for (size_t i = 0, count = placedGlyphCount(text, positions); i < count; ++i)
        if (clipper.clip(static_cast<uint8_t>(text[i]), positions[i], destination, source))
            quads.emplace_back(destination, source);
    return quads;
}

void BitmapFont::fillTextCoords(const CoordsBufferPtr& coords, std::string_view text, const Size& textBoxSize,
                                Fw::AlignmentFlag align, const Rect& screenRect,
                                const std::vector<Point>& positions) const
{
    // Emptied before the early return, so text that cannot be drawn leaves no glyphs of an earlier
    // one behind.
    coords->clear();
    if (!screenRect.isValid() || !m_texture) return;
    const Point atlasOffset = getAtlasOffset();
    const GlyphClipper clipper(*this, textBoxSize, align, screenRect);
    // Room for every glyph at once: the loop then only writes.
    const size_t count = placedGlyphCount(text, positions);
    // Slots are filled by written, not by i, so clipped glyphs leave no holes. With 5 glyphs and 2
    // clipped, the commit cuts 24 floats from each array.
    const CoordsBuffer::RectSlots slots = coords->reserveRectSlots(count);
    size_t written = 0;
    Rect destination;
    Rect source;
    for (size_t i = 0; i < count; ++i) {
        if (!clipper.clip(static_cast<uint8_t>(text[i]), positions[i], destination, source)) continue;
        // Shifted after clipping, which works from the font's own glyph rectangles.
        source.translate(atlasOffset);
        VertexArray::writeRect(slots.vertices + written * 12, destination);
        VertexArray::writeRect(slots.textureCoords + written * 12, source);
        ++written;
    }
    coords->commitRectSlots(count, written);
}

void BitmapFont::fillTextColorCoords(ColoredCoordsBuffers& colorCoords, std::string_view text,
                                     const TextColorRuns& colors, const Size& textBoxSize, Fw::AlignmentFlag align,
                                     const Rect& screenRect, const std::vector<Point>& positions) const
{
    colorCoords.clear();
    if (!screenRect.isValid() || !m_texture) return;
    const Point atlasOffset = getAtlasOffset();
    const GlyphClipper clipper(*this, textBoxSize, align, screenRect);

    // Keyed by packed colour, so a colour that returns in a later run adds to its first buffer.
    absl::flat_hash_map<uint32_t, CoordsBufferPtr> buffers;
    size_t nextRun = 0;
    size_t runEnd = 0;
    // With no runs at all the glyphs gather under transparent black.
    uint32_t packedColor = 0;
    CoordsBuffer* current = nullptr;
    const size_t placed = placedGlyphCount(text, positions);
    Rect destination;
    Rect source;
    for (size_t i = 0; i < text.size(); ++i) {
        // At most one run is taken per byte, so a run that ends before it starts covers nothing.
        if (i >= runEnd) {
            if (nextRun < colors.size()) packedColor = colors[nextRun].second.rgba();
            ++nextRun;
            // With runs at 0 and 3 in a text of 5 bytes, the first ends at 3 and the second at 5.
            // A negative start becomes 0, as the cast would otherwise make it huge and stretch the
            // current run over the whole text.
            runEnd = nextRun < colors.size() ? static_cast<size_t>(std::max(colors[nextRun].first, 0)) : text.size();
            // A later insertion may move the map's entries, so this reference is used only here.
            // The buffer itself stays put on the heap, which keeps current valid.
            CoordsBufferPtr& buffer = buffers[packedColor];
            if (!buffer) buffer = std::make_shared<CoordsBuffer>();
            current = buffer.get();
        }
        // Comes after the run change, so skipped bytes still count towards the runs.
        if (i >= placed || !clipper.clip(static_cast<uint8_t>(text[i]), positions[i], destination, source)) continue;
        source.translate(atlasOffset);
        current->addRect(destination, source);
    }

    colorCoords.reserve(buffers.size());
    // A run whose glyphs were all skipped still yields its buffer, which may be empty.
    for (auto& [packed, buffer] : buffers)
        colorCoords.emplace_back(Color(packed), std::move(buffer));
}
