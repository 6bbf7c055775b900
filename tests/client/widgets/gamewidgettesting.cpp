/*
 * Gives the widget tests their one-colour thing types and turns the foreground pool's recording
 * into plain values they can compare. The looks are filled in during the fixture's set-up and
 * handed to the draw recorder. After a test has recorded a widget, one pass over the pool's
 * objects yields the painted geometry and another the framebuffer steps. The framed picture joins
 * those steps with the recorder's draws, and the glyph runs are picked out of the painted geometry
 * by texture.
 */
#include "gamewidgettesting.h"

#include "client/things/phasetexture.h"
#include "client/widgets/uispellpreview.h"
#include "framework/graphics/textures/texture.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames of a side cut from a texture of one colour, one for each of `frames` patterns.
PhaseAtlas widgetLookAtlas(int side, uint32_t rgba, int frames)
{
    // Each pattern shares this one rectangle, so patterns of a look cannot be told apart by their
    // pixels.
    const Rect frame(0, 0, side, side);
    PhaseAtlas atlas{std::make_shared<Texture>(filledImage(Size(side, side), rgba)), 1, {}};
    atlas.frames.assign(static_cast<size_t>(frames), FrameRect{frame, frame, Point()});
    return atlas;
}

// Every phase gets an atlas and texture of its own, with one frame per pattern: the arrow's 3 by 3
// patterns make 9 frames in a single phase, the spark's three phases make 3 atlases of 1 frame.
void shapeWidgetLook(ThingTypePeer& peer, int side, uint32_t rgba, uint8_t patternsX = 1, uint8_t patternsY = 1,
                     uint8_t phases = 1)
{
    peer.layout({1, 1}, 1, patternsX, patternsY, 1, phases);
    for (int phase = 0; phase < phases; ++phase)
        peer.atlas(phase, widgetLookAtlas(side, rgba, patternsX * patternsY));
}

} // namespace

void GameWidgetTest::fillLooks()
{
    using namespace widgetlooks;
    ThingTypeManagerPeer::fill(ThingCategoryItem, kItemCount, [](ThingTypePeer& peer, uint16_t id) {
        if (id == kBox) shapeWidgetLook(peer, 32, kOrange);
        if (id == kBigBox) shapeWidgetLook(peer, 64, kGreen);
        if (id == kCoins) {
            shapeWidgetLook(peer, 32, kYellow);
            // The flag is set on the coins alone, so the quiver serves as the item that does not
            // stack.
            peer.flags(bits({ThingFlagAttrStackable}));
        }
        if (id == kQuiver) shapeWidgetLook(peer, 32, kOrange);
    });
    // The marker's id comes from the widget class and not from the range filled above, so its type
    // is made and put in by itself.
    const ThingTypePtr target = loadedThingType(UISpellPreview::kTargetItemId, ThingCategoryItem);
    ThingTypePeer targetPeer(*target);
    shapeWidgetLook(targetPeer, 32, kMagenta);
    ThingTypeManagerPeer::put(ThingCategoryItem, UISpellPreview::kTargetItemId, target);
    ThingTypeManagerPeer::fill(ThingCategoryCreature, kOtherFigure + 1, [](ThingTypePeer& peer, uint16_t id) {
        if (id == kFigure) shapeWidgetLook(peer, 32, kBlue, 4);
        if (id == kOtherFigure) shapeWidgetLook(peer, 32, kRed, 4);
    });
    ThingTypeManagerPeer::fill(ThingCategoryEffect, kBigSpark + 1, [](ThingTypePeer& peer, uint16_t id) {
        if (id == kSpark) shapeWidgetLook(peer, 32, kCyan, 1, 1, 3);
        if (id == kBigSpark) shapeWidgetLook(peer, 64, kCyan);
    });
    ThingTypeManagerPeer::fill(ThingCategoryMissile, kArrow + 1, [](ThingTypePeer& peer, uint16_t id) {
        if (id == kArrow) shapeWidgetLook(peer, 32, kWhite, 3, 3);
    });
    // Runs last, once all four categories are filled, because only types already in the tables get
    // watched. Empty entries and id 0 are passed over.
    for (const ThingCategory category :
         {ThingCategoryItem, ThingCategoryCreature, ThingCategoryEffect, ThingCategoryMissile})
        for (const ThingTypePtr& type : g_things.getThingTypes(category))
            if (type && type->getId() != 0) recorder.watch(type);
}

std::vector<PaintedObject> GameWidgetTest::painted()
{
    std::vector<PaintedObject> objects;
    for (const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects()) {
        // Actions, such as callbacks, and objects without coordinates carry no geometry to
        // measure.
        if (object.action || !object.coords) continue;
        const VertexArray& vertices = object.coords->getVertexArray();
        if (vertices.vertexCount() == 0) continue;
        const float* v = vertices.data();
        // The bounds start from the first vertex, which is why an empty array has to be skipped
        // before this. Two quads side by side, 0 to 10 and 10 to 20 across, come out as one object
        // 20 wide.
        float x1 = v[0], y1 = v[1], x2 = v[0], y2 = v[1];
        for (size_t i = 0; i < vertices.vertexCount(); ++i) {
            x1 = std::min(x1, v[2 * i]);
            x2 = std::max(x2, v[2 * i]);
            y1 = std::min(y1, v[2 * i + 1]);
            y2 = std::max(y2, v[2 * i + 1]);
        }
        const bool textured = object.state.texture != nullptr || object.state.textureId != 0;
        // The state's colour holds unless the vertices bring their own, in which case the last
        // vertex decides.
        Color color = object.state.color;
        if (object.coords->hasColors()) {
            // The pool colours a request's last vertices; the last one is the colour of the last request.
            const float* c = object.coords->getColorArray().data() + 4 * (vertices.vertexCount() - 1);
            // Rounds instead of truncating, since a channel of 80 stored as 80 / 255 may come back
            // a hair under 80 and would turn into 79.
            const auto channel = [](float value) { return static_cast<uint8_t>(std::lround(value * 255.0f)); };
            color = Color(channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3]));
        }
        // Six vertices, two triangles, count as one quad, so 12 vertices give 2.
        objects.push_back(
            {Rect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1), static_cast<int>(y2 - y1)),
             vertices.vertexCount() / 6, color, textured, object.state.textureUniqueId});
    }
    return objects;
}

std::vector<FrameBufferStep> GameWidgetTest::frameBufferSteps()
{
    // Objects that neither bind nor release are left out, and the fields a step has no use for
    // stay empty: a bind has no destination, a release no size.
    std::vector<FrameBufferStep> steps;
    for (const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects()) {
        if (object.frameBufferOp == FrameBufferOp::Bind)
            steps.push_back({true, object.frameBufferSize, Rect(), 0});
        else if (object.frameBufferOp == FrameBufferOp::Release)
            steps.push_back({false, Size(), object.destRect, object.flipDirection});
    }
    return steps;
}

std::optional<FramedPicture> GameWidgetTest::framedPicture()
{
    const auto steps = frameBufferSteps();
    const auto draws = recorder.takeDraws();
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_EQ(draws.size(), 1u);
    // The expectations above report a wrong count but let the function go on, so this return keeps
    // the indexing below within bounds.
    if (steps.size() != 2 || draws.size() != 1) return std::nullopt;
    return FramedPicture{steps[0].size, steps[1].dest, steps[1].flip, draws[0].call.dest};
}

std::vector<PaintedObject> GameWidgetTest::glyphRuns()
{
    // Runs are matched by the texture's unique id, so text in another font is not counted.
    const uint32_t glyphs = squareFont()->getTexture()->getUniqueId();
    std::vector<PaintedObject> runs;
    for (const PaintedObject& object : painted())
        if (object.textured && object.textureUniqueId == glyphs) runs.push_back(object);
    return runs;
}
