/*
 * Writes a frame as plain text in a fixed order: a header, the uploads, the passes with their
 * packets, then the readbacks. The summary form replaces the uploads, packets and readbacks by
 * their counts. Vertices are not printed; a packet line carries a hash of its vertex range
 * instead, so two dumps can be compared as text and moved geometry shows up as a different hash.
 * Both forms share the helpers for rectangles, names and labels.
 */
#include "framework/render/frame/framedump.h"

#include "framework/graphics/coordsbuffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fmt/format.h>

namespace {

// Continues from the hash passed in, so a second array can be folded onto the first. Bytes are
// taken in memory order, which ties the value to the machine's byte order.
void hashFloats(uint64_t& hash, const float* floats, size_t count)
{
    for (size_t index = 0; index < count; ++index) {
        float value = floats[index];
        // Negative zero compares equal to zero but has other bytes; storing plain zero for both
        // gives equal geometry an equal hash.
        if (value == 0.0f) value = 0.0f;
        unsigned char bytes[sizeof(float)];
        std::memcpy(bytes, &value, sizeof(value));
        for (const unsigned char byte : bytes) {
            hash ^= byte;
            hash *= 0x100000001b3ULL;
        }
    }
}

// A colour channel as the byte it was made from.
int channelByte(float channel)
{
    // Cuts off rather than rounds: 0.5 gives 127. Only the low eight bits are kept, so a channel
    // above 1 wraps: 2.0 makes 510 and prints 254.
    return static_cast<int>(channel * 255.0f) & 0xFF;
}

// Needs the pass as well, because the coordinates hang on the pass and the packet holds only a
// range into them.
void describePacket(std::string& out, size_t index, const RenderPass& pass, const RenderPacket& packet)
{
    const Color& color = packet.color;
    fmt::format_to(std::back_inserter(out),
                   "    packet[{}] verts={} geom={} tex={} texMat={} mat={} blend={} blendOn={} alphaW={} opacity={} "
                   "color={}:{}:{}:{} scissor=",
                   index, packet.vertexCount,
                   geometryHash(pass.coords, packet.firstVertex, packet.vertexCount, packet.textured), packet.texture,
                   packet.textureMatrixId, packet.materialId, blendModeName(packet.compositionMode),
                   packet.blendEnabled ? 1 : 0, packet.alphaWrite ? 1 : 0, formatFloat(packet.opacity),
                   channelByte(color.r()), channelByte(color.g()), channelByte(color.b()), channelByte(color.a()));
    // Three outcomes: "off" without a scissor, the rectangle when there is a valid one, and
    // "-(all)" when the scissor is on with an invalid rectangle.
    if (!packet.scissorEnabled)
        out += "off";
    else
        out += rectText(packet.scissor) + (packet.scissor.isValid() ? "" : "(all)");
    // Present only on packets with shader parameters; the first two of the floats are shown.
    if (packet.params)
        fmt::format_to(std::back_inserter(out), " params(time={},zoom={})", formatFloat((*packet.params)[0]),
                       formatFloat((*packet.params)[1]));
    out += '\n';
}

std::string_view labelText(const RenderPass& pass)
{
    // The dash keeps the field filled, so a line never ends in a bare "label=".
    return pass.label.empty() ? std::string_view("-") : std::string_view(pass.label);
}

} // namespace

std::string rectText(const Rect& rect)
{
    if (!rect.isValid()) return "-";
    return fmt::format("{},{},{}x{}", rect.x1, rect.y1, rect.width(), rect.height());
}

std::string formatFloat(float value)
{
    // Differences beyond the fourth decimal do not show: 0.33333 and 0.33334 both print 0.3333.
    return fmt::format("{:.4f}", value);
}

uint64_t geometryHash(const CoordsBuffer* coords, uint32_t firstVertex, uint32_t count, bool textured)
{
    // The start is checked before the subtraction below, which would wrap around for a start past
    // the end.
    if (!coords || count == 0 || firstVertex >= coords->getVertexCount()) return 0;
    // A range reaching past the buffer is cut: with 10 vertices, a start of 6 and a count of 8
    // hash 4.
    const size_t vertices = std::min<size_t>(count, coords->getVertexCount() - firstVertex);
    uint64_t hash = 0xcbf29ce484222325ULL;
    // Two floats per vertex, hence the doubled offset and length.
    hashFloats(hash, coords->getVertexArray().data() + static_cast<size_t>(firstVertex) * 2, vertices * 2);
    if (textured) {
        // There may be fewer texture coordinates than positions, so they get a limit of their own;
        // a range starting beyond them is hashed by its positions alone.
        const size_t available = coords->getTextureCoordArray().vertexCount();
        if (firstVertex < available)
            hashFloats(hash, coords->getTextureCoordArray().data() + static_cast<size_t>(firstVertex) * 2,
                       std::min(vertices, available - firstVertex) * 2);
    }
    return hash;
}

std::string_view blendModeName(uint8_t compositionMode)
{
    static constexpr std::array<std::string_view, 6> names = {"Normal",  "Multiply",  "AddWeird",
                                                              "Replace", "DestBlend", "LightModulate"};
    // Indexed by mode, so the order of the names matters; 6 and above give "?".
    return compositionMode < names.size() ? names[compositionMode] : "?";
}

std::string_view loadOpName(LoadOp loadOp)
{
    return loadOp == LoadOp::Clear ? "Clear" : "Keep";
}

std::string describeFrame(const RenderFrame& frame)
{
    std::string out = fmt::format("frame {}x{}\n", frame.viewportSize.width(), frame.viewportSize.height());
    for (const TextureUpload& upload : frame.uploads)
        fmt::format_to(std::back_inserter(out), "  upload tex={} size={}x{} bytes={}\n", upload.textureId,
                       upload.size.width(), upload.size.height(), upload.pixels.size());
    for (size_t index = 0; index < frame.passes.size(); ++index) {
        const RenderPass& pass = frame.passes[index];
        // Of the clear colour only the alpha byte is printed, and it appears for passes that keep
        // their contents too.
        fmt::format_to(std::back_inserter(out), "  pass[{}] target={} load={} clear={} viewport={} label={}\n", index,
                       pass.target, loadOpName(pass.loadOp), channelByte(pass.clearColor.a()), rectText(pass.viewport),
                       labelText(pass));
        for (size_t packet = 0; packet < pass.packets.size(); ++packet)
            describePacket(out, packet, pass, pass.packets[packet]);
    }
    for (const ReadbackRequest& readback : frame.readbacks)
        fmt::format_to(std::back_inserter(out), "  readback src={} region={}\n", readback.source,
                       rectText(readback.region));
    return out;
}

std::string describeFrameSummary(const RenderFrame& frame)
{
    std::string out =
        fmt::format("frame {}x{} passes={} uploads={} readbacks={}\n", frame.viewportSize.width(),
                    frame.viewportSize.height(), frame.passes.size(), frame.uploads.size(), frame.readbacks.size());
    for (size_t index = 0; index < frame.passes.size(); ++index) {
        const RenderPass& pass = frame.passes[index];
        fmt::format_to(std::back_inserter(out), "  pass[{}] target={} load={} viewport={} packets={} label={}\n", index,
                       pass.target, loadOpName(pass.loadOp), rectText(pass.viewport), pass.packets.size(),
                       labelText(pass));
    }
    return out;
}
