/*
 * Checks what the draw pools record when draws go through g_drawPool, by looking at the recorded
 * objects rather than at pixels: how many there are, their states and vertex, texture coordinate
 * and colour arrays, and the frame hash. Data comes back by two routes. record returns the
 * geometry objects of one pool, and recordingOf writes such objects and the hash as one text, so
 * that two ways of drawing the same thing can be compared as strings. Expected counts rest on six
 * vertices for a rect, with two floats for a position and two for a texture coordinate.
 */
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/textureatlas.h"
#include "support/drawpooltesting.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Geometry made ahead of the draw, as text would bring it. It holds one 8x8 rect, so each draw of
// it adds six vertices; it must not be empty, since a draw with empty geometry records nothing.
CoordsBufferPtr glyphs()
{
    auto coords = std::make_shared<CoordsBuffer>();
    coords->addRect(Rect(0, 0, 8, 8), Rect(0, 0, 8, 8));
    return coords;
}

// One row of the merge table: the draws to record, the pool that records them and the shape of the
// result. The pool is part of the row because the same draws give different objects in different
// pools.
struct MergeCase
{
    const char* name;
    DrawPoolType type;
    std::function<void()> draws;
    // One entry for each recorded object, in drawing order. {12, 6} stands for two objects, the
    // first holding two rects and the second one; a dropped repeat shows as a smaller number, a
    // missed merge as an extra entry.
    std::vector<size_t> vertexCounts;
};

// Adds no set-up to DrawPoolTest, so what that fixture prepares is all these tests start from.
class DrawPoolRecordingTest : public DrawPoolTest
{
};

// Tells merging, grouping and dropping apart by vertex counts alone, so the rects in a row are
// chosen to make each outcome give a different list. In the last row a 20 wide destination over an
// 8 wide source takes tiles of 8, 8 and 4, and three tiles of six vertices make 18.
TEST_F(DrawPoolRecordingTest, DrawsMergeGroupAndDropRepeatsByPool)
{
    const TexturePtr a = makeTexture(Size(16, 16));
    const TexturePtr b = makeTexture(Size(16, 16));
    const CoordsBufferPtr text = glyphs();
    const std::vector<MergeCase> cases = {
        {"a repeat is dropped where a framebuffer caches the frame",
         DrawPoolType::FOREGROUND,
         [] {
             // Both calls agree in place, size and colour, so the second adds nothing and the
             // object stays at 6 vertices.
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
         },
         {6}},
        {"a repeat is kept, in one object, where none does",
         DrawPoolType::CREATURE_INFORMATION,
         [] {
             // The same two calls as in the row above, but this pool has no framebuffer, so the
             // second rect stays and joins the first: 6 + 6 = 12.
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
         },
         {12}},
        {"a grouping pool puts an equal state into its first object",
         DrawPoolType::FOREGROUND_MAP,
         [] {
             // The third rect joins the first one's object although a blue rect lies between them,
             // giving red 12 and blue 6. It is thereby drawn before the blue rect, so grouping can
             // change what covers what when rects overlap; here they lie apart.
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kBlue);
             g_drawPool.addFilledRect(Rect(40, 0, 10, 10), kRed);
         },
         {12, 6}},
        {"other pools merge only with the object just before",
         DrawPoolType::FOREGROUND,
         [] {
             // These are the grouping row's rects again. The last red one finds blue just before
             // it and starts a third object, which keeps the order of the calls.
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kBlue);
             g_drawPool.addFilledRect(Rect(40, 0, 10, 10), kRed);
         },
         {6, 6, 6}},
        {"a rect from the same corner with another size is drawn",
         DrawPoolType::FOREGROUND,
         [] {
             // Guards the comparison of sizes: if only the corner and the colour counted, the
             // larger rect would pass for a repeat and the result would be 6.
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.addFilledRect(Rect(0, 0, 20, 20), kRed);
         },
         {12}},
        {"a texture rect from another source part is drawn",
         DrawPoolType::FOREGROUND,
         [&a] {
             // Only the source differs between the two draws. It has to count as well, or a widget
             // that changes its image part in place would keep showing the old one.
             g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), a, Rect(0, 0, 8, 8));
             g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), a, Rect(0, 0, 16, 16));
         },
         {12}},
        {"an outline of the same width elsewhere is drawn",
         DrawPoolType::FOREGROUND,
         [] {
             // An outline is made of four edge rects, 4 * 6 = 24 vertices, and the two of them
             // share one object, which gives 48.
             g_drawPool.addBoundingRect(Rect(0, 0, 10, 10), kRed, 2);
             g_drawPool.addBoundingRect(Rect(30, 30, 10, 10), kRed, 2);
         },
         {48}},
        {"triangles whose corners fold to one sum are both drawn",
         DrawPoolType::FOREGROUND,
         [] {
             // The triangles differ in their first corner only. Three vertices each make 6 when
             // both are kept; a hash that mixed the corners too weakly would leave 3.
             g_drawPool.addFilledTriangle(Point(0, 15), Point(5, 5), Point(9, 0), kRed);
             g_drawPool.addFilledTriangle(Point(1, 0), Point(5, 5), Point(9, 0), kRed);
         },
         {6}},
        {"prebuilt geometry is never taken for a repeat",
         DrawPoolType::FOREGROUND,
         [&a, &text] {
             // The very same buffer is passed twice, and both draws still count: 6 + 6 = 12 in one
             // object. A caller that hands over ready geometry must therefore avoid repeats
             // itself.
             g_drawPool.addTexturedCoordsBuffer(a, text);
             g_drawPool.addTexturedCoordsBuffer(a, text);
         },
         {12}},
        {"one texture merges, two textures do not",
         DrawPoolType::FOREGROUND,
         [&a, &b] {
             // The first two rects differ in place, so neither is a repeat, and their common
             // texture puts them in one object. The third has an equal source but another texture,
             // which is part of the state and so starts a new object.
             g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), a, Rect(0, 0, 8, 8));
             g_drawPool.addTexturedRect(Rect(10, 0, 8, 8), a, Rect(0, 0, 8, 8));
             g_drawPool.addTexturedRect(Rect(20, 0, 8, 8), b, Rect(0, 0, 8, 8));
         },
         {12, 6}},
        {"a one-shot value parts a draw from the next",
         DrawPoolType::FOREGROUND,
         [] {
             // The first rect uses up the 0.5, so the second is drawn at the opacity from before.
             // The two states differ, and rects of one colour end up in two objects.
             g_drawPool.setOpacity(0.5f, true);
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kRed);
         },
         {6, 6}},
        {"clips from one corner but of other sizes do not share an object",
         DrawPoolType::CREATURE_INFORMATION,
         [] {
             // Both clips start at (0, 0), so a state comparison that looked at the corner alone
             // would put the second rect under the 50x50 clip and give {12}.
             g_drawPool.setClipRect(Rect(0, 0, 50, 50));
             g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
             g_drawPool.setClipRect(Rect(0, 0, 5, 5));
             g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kRed);
         },
         {6, 6}},
        {"a repeated rect tiles its source",
         DrawPoolType::FOREGROUND,
         [&a] { g_drawPool.addTexturedRepeatedRect(Rect(0, 0, 20, 8), a, Rect(0, 0, 8, 8)); },
         {18}},
    };
    // A row that fails does not stop the ones after it, and its name is printed with the counts.
    for (const MergeCase& row : cases) {
        EXPECT_EQ(vertexCounts(record(row.type, row.draws)), row.vertexCounts) << row.name;
    }
}

// A rejected draw has two duties: it leaves no object behind, and it still ends the one-shot
// values set for it. Without the second, the 0.5 meant for the rejected draw would fall on the
// next valid one.
TEST_F(DrawPoolRecordingTest, RejectedRequestsRecordNothingAndUndoTheOneShotValues)
{
    const TexturePtr texture = makeTexture(Size(8, 8));
    const std::vector<std::pair<const char*, std::function<void()>>> rejected = {
        {"invalid destination", [&] { g_drawPool.addTexturedRect(Rect(), texture, Rect(0, 0, 8, 8)); }},
        {"invalid source", [&] { g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), texture, Rect()); }},
        {"invalid filled rect", [] { g_drawPool.addFilledRect(Rect(5, 5, 0, 0)); }},
        {"invalid vertex-coloured rect",
         [] { g_drawPool.addVertexColoredRect(Rect(5, 5, 0, 0), nullptr, Rect(), kRed); }},
        {"vertex-coloured texture without a source",
         [&] { g_drawPool.addVertexColoredRect(Rect(0, 0, 8, 8), texture, Rect(), kRed); }},
        {"outline of width 0", [] { g_drawPool.addBoundingRect(Rect(0, 0, 8, 8), kRed, 0); }},
        {"triangle with two equal corners",
         [] { g_drawPool.addFilledTriangle(Point(1, 1), Point(5, 5), Point(1, 1)); }},
        {"texture with empty geometry",
         [&] { g_drawPool.addTexturedCoordsBuffer(texture, std::make_shared<CoordsBuffer>()); }},
        {"no geometry at all", [&] { g_drawPool.addTexturedCoordsBuffer(texture, nullptr); }},
    };
    for (const auto& [name, draw] : rejected) {
        // Starts at a value that is neither the one-shot 0.5 nor the expected 1, so the check also
        // fails if the recording never reaches the read.
        float opacityAfter = 0.0f;
        const auto objects = record(DrawPoolType::FOREGROUND, [&] {
            g_drawPool.setOpacity(0.5f, true);
            draw();
            // Has to be read inside the recording and after the draw, because the question is what
            // state the next draw would meet.
            opacityAfter = g_drawPool.getOpacity();
        });
        EXPECT_TRUE(objects.empty()) << name;
        EXPECT_EQ(opacityAfter, 1.0f) << name;
    }
}

// Runs the same two draws before and after the regions become ready. Until then each texture is
// drawn by itself, giving two objects; afterwards both come from one layer and merge into one.
TEST_F(DrawPoolRecordingTest, AReadyAtlasRegionDrawsFromItsLayerAndAPendingOneFromTheTexture)
{
    // The 1 given to the atlas is also the number the regions are attached under below, which ties
    // the regions to this atlas.
    const auto atlas = std::make_shared<TextureAtlas>(1, 256);
    pool(DrawPoolType::FOREGROUND).setAtlas(atlas);
    const TexturePtr layer = makeTexture(Size(256, 256));
    const TexturePtr first = makeTexture(Size(16, 16));
    const TexturePtr second = makeTexture(Size(16, 16));
    AtlasRegion firstRegion;
    firstRegion.x = 32;
    firstRegion.y = 64;
    firstRegion.layerTexture = layer.get();
    // Both regions name the same target, and this number becomes the texture id of the recorded
    // state. That is why draws of two different textures can merge.
    firstRegion.targetId = 320;
    AtlasRegion secondRegion;
    secondRegion.x = 48;
    secondRegion.layerTexture = layer.get();
    secondRegion.targetId = 320;
    first->setAtlasRegion(1, &firstRegion);
    second->setAtlasRegion(1, &secondRegion);
    const auto drawBoth = [&] {
        g_drawPool.addTexturedRect(Rect(0, 0, 16, 16), first, Rect(0, 0, 16, 16));
        g_drawPool.addTexturedRect(Rect(20, 0, 16, 16), second, Rect(0, 0, 16, 16));
    };

    const auto pending = record(DrawPoolType::FOREGROUND, drawBoth);
    // Begins as a pointer that is certainly not null, so the null expected below can only have
    // been written by the lambda. The region is asked for inside a recording because outside one
    // the answer is null in any case.
    const AtlasRegion* seenWhileRecording = &secondRegion;
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { seenWhileRecording = first->getAtlasRegion(); });
    EXPECT_EQ(seenWhileRecording, nullptr) << "a region is not the texture's until it is ready";
    ASSERT_EQ(pending.size(), 2u) << "each texture by itself until its pixels are in the layer";
    EXPECT_EQ(pending[0]->state.textureUniqueId, first->getUniqueId());
    EXPECT_EQ(pending[0]->state.texture, first);

    // Readiness is the only thing that changes between the two recordings; the positions, the
    // layer and the target were set from the start.
    firstRegion.ready.store(true);
    secondRegion.ready.store(true);
    const auto ready = record(DrawPoolType::FOREGROUND, drawBoth);
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { seenWhileRecording = first->getAtlasRegion(); });
    EXPECT_EQ(seenWhileRecording, &firstRegion);
    // The answer depends on the pool being recorded: the same texture with the same ready region
    // gives null here, because a region is found through the atlas of the current pool.
    g_drawPool.preDraw(DrawPoolType::LIGHT, [&] { seenWhileRecording = first->getAtlasRegion(); });
    EXPECT_EQ(seenWhileRecording, nullptr) << "the light pool has no atlas";
    EXPECT_EQ(first->getAtlasRegion(), nullptr) << "outside a recording";
    ASSERT_EQ(ready.size(), 1u) << "one layer, one object";
    EXPECT_EQ(ready[0]->state.textureUniqueId, 320u);
    // The state names the layer by id alone and holds no pointer to either source texture.
    EXPECT_EQ(ready[0]->state.texture, nullptr);
    // Six vertices of two floats take 12 entries, so indices 0 and 1 are the first rect's top left
    // corner and index 12 begins the second rect. The source (0, 0) moves to (32, 64) for the
    // first, and the second starts at x = 48.
    const float* textureCoords = ready[0]->coords->getTextureCoordArray().data();
    EXPECT_EQ(textureCoords[0], 32.0f) << "the source moves by the region";
    EXPECT_EQ(textureCoords[1], 64.0f);
    EXPECT_EQ(textureCoords[12], 48.0f);
    // The textures hold plain pointers to the regions, which are declared later in this function
    // and so are destroyed earlier. Detaching them first leaves no texture pointing at a dead
    // region.
    first->setAtlasRegion(1, nullptr);
    second->setAtlasRegion(1, nullptr);
}

// The colours of an object's vertices, one per vertex.
std::vector<Color> vertexColorsOf(const DrawObject& object)
{
    std::vector<Color> colors;
    const VertexArray& floats = object.coords->getColorArray();
    // Four floats make one colour. The bound i + 3 < size keeps the reads inside the array, and an
    // empty array, as for an object without vertex colours, gives an empty list.
    for (size_t i = 0; i + 3 < floats.size(); i += 4)
        colors.push_back(
            Color::fromChannels(floats.data()[i], floats.data()[i + 1], floats.data()[i + 2], floats.data()[i + 3]));
    return colors;
}

// Writes out runs of equal colours, so that an expected list reads rect by rect: {{kRed, 6},
// {kBlue, 6}} becomes six reds followed by six blues, the vertices of two rects.
std::vector<Color> repeated(std::initializer_list<std::pair<Color, size_t>> runs)
{
    std::vector<Color> colors;
    for (const auto& [color, count] : runs)
        colors.insert(colors.end(), count, color);
    return colors;
}

// Rects coloured per vertex share one object in a white state, however many colours they have; a plain white
// draw that joins them is white, a plain draw of another colour is an object of its own, and a shader program,
// which may not read vertex colours, keeps the colour in the state.
TEST_F(DrawPoolRecordingTest, VertexColoredRectsShareOneObjectWithAColourPerVertex)
{
    const TexturePtr texture = makeTexture(Size(8, 8));
    const auto objects = record(DrawPoolType::FOREGROUND, [&] {
        g_drawPool.addVertexColoredRect(Rect(0, 0, 4, 4), nullptr, Rect(), kRed);
        // Without a colour argument this rect is white. As it joins an object that has vertex
        // colours, it needs six white entries of its own, or the colours of the rects after it
        // would shift onto the wrong vertices.
        g_drawPool.addFilledRect(Rect(10, 0, 4, 4));
        g_drawPool.addVertexColoredRect(Rect(20, 0, 4, 4), nullptr, Rect(), kBlue);
        // A plain blue draw keeps its colour in the state, which differs from the white state
        // before it, so it starts the second object. That object has no colour array at all.
        g_drawPool.addFilledRect(Rect(30, 0, 4, 4), kBlue);
        g_drawPool.addVertexColoredRect(Rect(0, 10, 8, 8), texture, Rect(0, 0, 8, 8), kRed);
        g_drawPool.addVertexColoredRect(Rect(10, 10, 8, 8), texture, Rect(0, 0, 8, 8), kBlue);
    });
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->state.color, Color::white);
    EXPECT_EQ(vertexColorsOf(*objects[0]), repeated({{kRed, 6}, {Color::white, 6}, {kBlue, 6}}));
    EXPECT_EQ(objects[1]->state.color, kBlue);
    EXPECT_FALSE(objects[1]->coords->hasColors());
    EXPECT_EQ(objects[2]->state.color, Color::white);
    EXPECT_EQ(objects[2]->state.textureUniqueId, texture->getUniqueId());
    // Two rects of six vertices with two coordinates each: 2 * 6 * 2 = 24.
    EXPECT_EQ(objects[2]->coords->getTextureCoordArray().size(), 24u);
    EXPECT_EQ(vertexColorsOf(*objects[2]), repeated({{kRed, 6}, {kBlue, 6}}));

    const auto shaded = record(DrawPoolType::FOREGROUND, [] {
        // The program is set for the rest of the recording, so both rects fall under it. With red
        // and blue in their states they can no longer share an object.
        g_drawPool.setShaderProgram(std::make_shared<PainterShaderProgram>());
        g_drawPool.addVertexColoredRect(Rect(0, 0, 4, 4), nullptr, Rect(), kRed);
        g_drawPool.addVertexColoredRect(Rect(10, 0, 4, 4), nullptr, Rect(), kBlue);
    });
    ASSERT_EQ(shaded.size(), 2u);
    EXPECT_EQ(shaded[0]->state.color, kRed);
    EXPECT_EQ(shaded[1]->state.color, kBlue);
    EXPECT_FALSE(shaded[0]->coords->hasColors());
}

// Outside the state, a vertex colour still tells a draw from the one before it and a frame from the last:
// only an exact repeat, colour included, is dropped, and a frame that changes only a colour is a new frame.
TEST_F(DrawPoolRecordingTest, AVertexColourCountsInTheDrawHash)
{
    const auto twice = [](const Color& second) {
        // Copies the colour, because the returned lambda runs after this call has ended and a
        // reference to the parameter might no longer be valid.
        return [second] {
            g_drawPool.addVertexColoredRect(Rect(0, 0, 4, 4), nullptr, Rect(), kRed);
            g_drawPool.addVertexColoredRect(Rect(0, 0, 4, 4), nullptr, Rect(), second);
        };
    };
    EXPECT_EQ(vertexCounts(record(DrawPoolType::FOREGROUND, twice(kRed))), std::vector<size_t>{6});
    // Both rects share place, size and white state, so the vertex colour alone makes the second
    // one count: 6 + 6 = 12.
    EXPECT_EQ(vertexCounts(record(DrawPoolType::FOREGROUND, twice(kBlue))), std::vector<size_t>{12});

    DrawPool& foreground = pool(DrawPoolType::FOREGROUND);
    // Records a single rect and returns the hash of that frame, so two results can differ through
    // the colour only.
    const auto hashOf = [&](const Color& color) {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND,
                           [&] { g_drawPool.addVertexColoredRect(Rect(0, 0, 4, 4), nullptr, Rect(), color); });
        foreground.takeNewFrame();
        return foreground.getFrameHash().getRunningHash();
    };
    EXPECT_NE(hashOf(kRed), hashOf(kBlue));
    // The counterpart of the check above: equal frames must give equal hashes, or a cached frame
    // would be drawn anew each time.
    EXPECT_EQ(hashOf(kRed), hashOf(kRed));
}

// What a recording holds, as one text: each geometry object's state, vertices, texture coordinates and vertex
// colours, and the frame hash.
std::string recordingOf(DrawPoolType type, const std::function<void()>& draw)
{
    DrawPool& drawn = *g_drawPool.get(type);
    // Published even when its hash says it is the last one again, which a wrong hash would.
    drawn.repaint();
    g_drawPool.preDraw(type, draw);
    drawn.takeNewFrame();
    std::ostringstream out;
    out << "hash " << drawn.getFrameHash().getRunningHash() << "\n";
    for (const DrawObject& object : drawn.getDrawingObjects()) {
        // Objects that carry an action or have no geometry are left out of the text, though
        // whatever they add to the frame hash still shows in its first line.
        if (object.action || !object.coords) continue;
        const DrawPoolState& state = object.state;
        out << "object " << state.color << " texture " << state.textureUniqueId << " mode " << state.compositionMode
            << " opacity " << state.opacity << "\n";
        for (const VertexArray* floats : {&object.coords->getVertexArray(), &object.coords->getTextureCoordArray(),
                                          &object.coords->getColorArray()}) {
            // The stream writes six significant digits, so vertices that differ by less than that
            // read the same here. Each array gets a line of its own, also when empty, which keeps
            // an object without colours distinct from one with them.
            for (size_t i = 0; i < floats->size(); ++i)
                out << floats->data()[i] << ' ';
            out << "\n";
        }
    }
    return out.str();
}

// The texture drawn from a ready region of an atlas of the interface pool while this lives.
class ForegroundAtlasRegion
{
public:
    // Keeps the pool's present atlas before the body replaces it. The region is taken by reference
    // and only its address is passed on, so it must outlive this object. The texture has been
    // moved into the member by then, hence m_texture in the body.
    ForegroundAtlasRegion(std::shared_ptr<TextureAtlas> atlas, TexturePtr texture, AtlasRegion& region)
        : m_saved(g_drawPool.get(DrawPoolType::FOREGROUND)->getAtlas()), m_texture(std::move(texture))
    {
        g_drawPool.get(DrawPoolType::FOREGROUND)->setAtlas(std::move(atlas));
        m_texture->setAtlasRegion(1, &region);
    }
    // Undoes both steps of the constructor, so that the next case records without this region and
    // with the atlas the pool had before.
    ~ForegroundAtlasRegion()
    {
        m_texture->setAtlasRegion(1, nullptr);
        g_drawPool.get(DrawPoolType::FOREGROUND)->setAtlas(m_saved);
    }
    // A copy would put the old atlas back and detach the region a second time, possibly while the
    // other object still relies on them.
    ForegroundAtlasRegion(const ForegroundAtlasRegion&) = delete;
    ForegroundAtlasRegion& operator=(const ForegroundAtlasRegion&) = delete;

private:
    std::shared_ptr<TextureAtlas> m_saved;
    TexturePtr m_texture;
};

// A batch of vertex-coloured rects records what drawing them one at a time records, each with the one-shot
// values set before it: the same objects, merged with the draws before them or not, the same vertices, texture
// coordinates and colours, the same repeats and invalid rects left out, and the same frame hash. Under a shader
// program the colours stay in the states. The one-shot values end with the batch.
TEST_F(DrawPoolRecordingTest, ABatchOfVertexColoredRectsRecordsWhatEachRectWould)
{
    const TexturePtr texture = makeTexture(Size(8, 4));
    const auto atlas = std::make_shared<TextureAtlas>(1, 256);
    const TexturePtr layer = makeTexture(Size(256, 256));
    AtlasRegion region{.x = 32, .y = 64, .layerTexture = layer.get(), .targetId = 320, .ready = true};
    // One program for both recordings: a program's hash is its own.
    const auto program = std::make_shared<PainterShaderProgram>();
    // The list covers each way a rect can go: an invalid one in second place, an exact repeat in
    // fourth, the same place in another colour in fifth, and a white one of another size at the
    // end. Skipping the invalid rect must not shift the colours of those after it.
    const std::vector<DrawPool::ColoredRect> rects = {{Rect(0, 0, 4, 4), kRed},   {Rect(), kRed},
                                                      {Rect(10, 0, 4, 4), kBlue}, {Rect(10, 0, 4, 4), kBlue},
                                                      {Rect(10, 0, 4, 4), kRed},  {Rect(20, 5, 6, 3), Color::white}};
    struct Case
    {
        const char* name;
        DrawPoolType type;
        TexturePtr texture;
        Rect source;
        // Runs once in both recordings, ahead of the rects, and decides what the first rect finds
        // before it: an object it can join, one it cannot, or none.
        std::function<void()> before;
        // Runs before each rect in the one-by-one recording but once before the batch, because a
        // single draw uses the values up while the whole batch shares them.
        std::function<void()> oneShot;
        bool inAtlas = false;
    };
    const std::vector<Case> cases = {
        {"untextured after a plain draw", DrawPoolType::FOREGROUND, nullptr, Rect(),
         [] { g_drawPool.addFilledRect(Rect(40, 0, 4, 4)); }, [] {}},
        {"joining a vertex-coloured object", DrawPoolType::FOREGROUND, nullptr, Rect(),
         [] { g_drawPool.addVertexColoredRect(Rect(40, 0, 4, 4), nullptr, Rect(), kBlue); }, [] {}},
        {"textured, in a one-shot mode", DrawPoolType::FOREGROUND, texture, Rect(0, 0, 8, 4), [] {},
         [] { g_drawPool.setCompositionMode(2, true); }},
        {"from an atlas region", DrawPoolType::FOREGROUND, texture, Rect(0, 0, 8, 4), [] {}, [] {}, true},
        {"textured without a source", DrawPoolType::FOREGROUND, texture, Rect(), [] {}, [] {}},
        {"without a framebuffer, repeats kept", DrawPoolType::CREATURE_INFORMATION, nullptr, Rect(), [] {},
         [] { g_drawPool.setOpacity(0.5f, true); }},
        {"in a grouping pool", DrawPoolType::FOREGROUND_MAP, nullptr, Rect(),
         [] {
             // Leaves two objects, one white with vertex colours and one red. The rects can join
             // the first only by reaching past the second, which a grouping pool does.
             g_drawPool.addVertexColoredRect(Rect(40, 0, 4, 4), nullptr, Rect(), kBlue);
             g_drawPool.addFilledRect(Rect(50, 0, 4, 4), kRed);
         },
         [] {}},
        {"under a shader program", DrawPoolType::FOREGROUND, nullptr, Rect(),
         [&] { g_drawPool.setShaderProgram(program); },
         [] { g_drawPool.setOpacity(0.5f, true); }},
    };
    for (const Case& c : cases) {
        // Stays empty for cases without an atlas. As it lives inside the loop body, the pool and
        // the texture are restored before the next case begins.
        std::optional<ForegroundAtlasRegion> inAtlas;
        if (c.inAtlas) inAtlas.emplace(atlas, texture, region);
        // A plain rect after the tested ones shows what they leave behind: a one-shot opacity that
        // outlived the batch would appear in this rect's state.
        const auto after = [] { g_drawPool.addFilledRect(Rect(60, 0, 4, 4), kRed); };
        const std::string oneByOne = recordingOf(c.type, [&] {
            c.before();
            for (const auto& [rect, color] : rects) {
                c.oneShot();
                g_drawPool.addVertexColoredRect(rect, c.texture, c.source, color);
            }
            after();
        });
        const std::string batched = recordingOf(c.type, [&] {
            c.before();
            c.oneShot();
            g_drawPool.addVertexColoredRects(rects, c.texture, c.source);
            after();
        });
        inAtlas.reset();
        EXPECT_EQ(batched, oneByOne) << c.name;
        if (c.inAtlas) {
            // Two recordings that both ignored the region would still be equal, so the layer's id
            // is looked for as well.
            EXPECT_NE(batched.find("texture 320"), std::string::npos) << c.name;
        }
    }
}

// A textured rect records what the general path records for it, which a repeated rect whose source is as large
// as its destination takes: the same objects, vertices, texture coordinates and frame hash, whether the rect joins
// the object before it, starts one, is a repeat, comes from an atlas layer, is tinted, outgrows the object's
// arrays or follows a change of state.
TEST_F(DrawPoolRecordingTest, ATexturedRectRecordsWhatTheGeneralPathRecords)
{
    const TexturePtr a = makeTexture(Size(8, 8));
    const TexturePtr b = makeTexture(Size(8, 8));
    const auto atlas = std::make_shared<TextureAtlas>(1, 256);
    const TexturePtr layer = makeTexture(Size(256, 256));
    AtlasRegion region{.x = 32, .y = 64, .layerTexture = layer.get(), .targetId = 320, .ready = true};
    // One draw of an 8x8 rect at (x, 0), after what `before` sets.
    struct Step
    {
        int x;
        TexturePtr texture;
        Rect source = Rect(0, 0, 8, 8);
        Color color = Color::white;
        // Usually empty. It is tested before the call, since calling an empty std::function
        // throws.
        std::function<void()> before = {};
    };
    // Twenty rects with one texture all go into one object: 20 * 6 * 2 = 240 floats in each array.
    // If growing lost or moved a value, the text would differ.
    std::vector<Step> many;
    for (int i = 0; i < 20; ++i)
        many.push_back({i * 10, a});
    struct Case
    {
        const char* name;
        DrawPoolType type;
        std::vector<Step> steps;
        bool inAtlas = false;
    };
    const std::vector<Case> cases = {
        {"joining the object before", DrawPoolType::FOREGROUND, {{0, a}, {10, a}, {20, b}, {30, b}}},
        {"an exact repeat where a framebuffer caches the frame",
         DrawPoolType::FOREGROUND,
         {{0, a}, {0, a}, {0, a, Rect(8, 0, 8, 8)}}},
        {"a repeat where nothing caches the frame", DrawPoolType::CREATURE_INFORMATION, {{0, a}, {0, a}}},
        {"in a grouping pool", DrawPoolType::FOREGROUND_MAP, {{0, a}, {10, b}, {20, a}, {30, b}}},
        {"from an atlas region", DrawPoolType::FOREGROUND, {{0, a}, {10, a, Rect(4, 4, 8, 8)}}, true},
        {"tinted",
         DrawPoolType::FOREGROUND,
         {{0, a, Rect(0, 0, 8, 8), kRed}, {10, a, Rect(0, 0, 8, 8), kRed}, {20, a}}},
        {"more rects than an object's arrays start with room for", DrawPoolType::FOREGROUND, many},
        {"after a change of state and under a one-shot value",
         DrawPoolType::FOREGROUND,
         {{0, a},
          {10, a, Rect(0, 0, 8, 8), Color::white, [] { g_drawPool.setOpacity(0.5f); }},
          {20, a, Rect(0, 0, 8, 8), Color::white, [] { g_drawPool.setCompositionMode(2, true); }},
          {30, a}}},
    };
    for (const Case& c : cases) {
        std::optional<ForegroundAtlasRegion> inAtlas;
        if (c.inAtlas) inAtlas.emplace(atlas, a, region);
        // Both recordings take the same steps and differ only in the function passed in, which
        // receives the four arguments that addTexturedRect and addTexturedRepeatedRect have in
        // common. With source and destination both 8x8, the repeated rect comes to one tile.
        const auto recordingWith = [&](const auto& draw) {
            return recordingOf(c.type, [&] {
                for (const Step& step : c.steps) {
                    if (step.before) step.before();
                    draw(Rect(step.x, 0, 8, 8), step.texture, step.source, step.color);
                }
            });
        };
        const std::string expected =
            recordingWith([](const auto&... args) { g_drawPool.addTexturedRepeatedRect(args...); });
        const std::string recorded = recordingWith([](const auto&... args) { g_drawPool.addTexturedRect(args...); });
        inAtlas.reset();
        EXPECT_EQ(recorded, expected) << c.name;
        if (c.inAtlas) {
            // Makes sure that the fast path was compared while drawing from the layer and not from
            // the texture.
            EXPECT_NE(recorded.find("texture 320"), std::string::npos) << c.name;
        }
    }
}

// An action goes into one fixed list of its pool, THIRD for the map and FIRST for the other two
// tried here. FIFTH is set beforehand because it is neither, so an action that followed the
// current draw order would be missed in the list that is counted.
TEST_F(DrawPoolRecordingTest, ActionsGoToTheActionListWhateverTheDrawOrder)
{
    for (const auto& [type, list] :
         {std::pair{DrawPoolType::MAP, DrawOrder::THIRD}, std::pair{DrawPoolType::FOREGROUND, DrawOrder::FIRST},
          std::pair{DrawPoolType::LIGHT, DrawOrder::FIRST}}) {
        size_t actions = 0;
        g_drawPool.preDraw(type, [&, type] {
            g_drawPool.setDrawOrder(DrawOrder::FIFTH);
            g_drawPool.addAction([] {}, DrawObjectKind::MapViewEvent);
            // Read while the recording is still open, straight after the action was added.
            actions = pool(type).getDrawOrderLists()[static_cast<size_t>(list)].size();
        });
        EXPECT_EQ(actions, 1u) << static_cast<int>(type);
    }
}

// The orders are recorded in reverse, SECOND before FIRST, to show that the lists and not the
// calls decide what is drawn first. The four rects come out as red, blue, blue, red, and the two
// blues in the middle become one object of 12 vertices.
TEST_F(DrawPoolRecordingTest, LaterDrawOrdersDrawOverEarlierOnesAndEqualStatesMergeAtTheSeam)
{
    const auto objects = record(DrawPoolType::LIGHT, [] {
        g_drawPool.setDrawOrder(DrawOrder::SECOND);
        g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kBlue);
        g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kRed);
        g_drawPool.setDrawOrder(DrawOrder::FIRST);
        g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kRed);
        g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kBlue);
    });
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->state.color, kRed);
    EXPECT_EQ(objects[1]->state.color, kBlue) << "FIRST's blue and SECOND's blue meet and merge";
    EXPECT_EQ(objects[1]->coords->getVertexCount(), 12u);
    EXPECT_EQ(objects[2]->state.color, kRed);
}

// Without the flush, the red rect of order FIRST would come before the blue one of order SECOND.
// The flush closes what was recorded so far, so draw orders set afterwards sort only among
// themselves.
TEST_F(DrawPoolRecordingTest, FlushLayersTheDrawOrdersOfEachFloor)
{
    const auto objects = record(DrawPoolType::MAP, [] {
        g_drawPool.setDrawOrder(DrawOrder::SECOND);
        g_drawPool.addFilledRect(Rect(0, 0, 10, 10), kBlue);
        g_drawPool.getCurrentPool().flush();
        g_drawPool.setDrawOrder(DrawOrder::FIRST);
        g_drawPool.addFilledRect(Rect(20, 0, 10, 10), kRed);
    });
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->state.color, kBlue) << "the floor below stays below";
    EXPECT_EQ(objects[1]->state.color, kRed);
}

// These draws carry an action, so their geometry is read from the pool's own list of objects; the
// list that record returns stays empty.
TEST_F(DrawPoolRecordingTest, SegmentsAndScaledRectsBuildTheirOwnGeometry)
{
    const TexturePtr light = makeTexture(Size(32, 32));
    const auto objects = record(DrawPoolType::LIGHT, [&] {
        g_drawPool.getCurrentPool().addSegments({PointF(0, 0)}, 2, kRed, [] {});
        // Three points make two pairs. The pair from (0, 0) to (10, 0) gives one rect of six
        // vertices, and the pair of equal points has no direction to widen along, so the count
        // stays at 6.
        g_drawPool.getCurrentPool().addSegments({PointF(0, 0), PointF(10, 0), PointF(10, 0)}, 2, kRed, [] {});
        g_drawPool.getCurrentPool().addScaledTexturedRect(light, Rect(0, 0, 64, 64), Rect(8, 16, 32, 32), 4, [] {});
    });
    const auto& drawn = pool(DrawPoolType::LIGHT).getDrawingObjects();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, DrawObjectKind::Segments);
    EXPECT_EQ(drawn[0].coords->getVertexCount(), 0u) << "one point is no segment";
    EXPECT_EQ(drawn[1].coords->getVertexCount(), 6u) << "a zero-length pair adds nothing";
    // Positions are x, y pairs, so indices 1 and 5 are the y values of the first and third vertex.
    // A width of 2 around the line y = 0 reaches from 1 to -1.
    const float* segment = drawn[1].coords->getVertexArray().data();
    EXPECT_EQ(segment[1], 1.0f) << "half the width on each side";
    EXPECT_EQ(segment[5], -1.0f);

    EXPECT_EQ(drawn[2].kind, DrawObjectKind::ScaledTexturedRect);
    EXPECT_EQ(drawn[2].state.compositionMode, 1u);
    EXPECT_EQ(drawn[2].state.textureUniqueId, light->getUniqueId());
    const float* source = drawn[2].coords->getTextureCoordArray().data();
    // The source starts at (8, 16) and is 32 wide, so its right edge is at 40. Divided by 4 this
    // gives x from 2 to 10 at y = 4, the two top corners.
    EXPECT_EQ((std::vector<float>(source, source + 4)), (std::vector<float>{2, 4, 10, 4})) << "the source / 4";
    EXPECT_TRUE(objects.empty()) << "they are action objects";
}

TEST_F(DrawPoolRecordingTest, CoordsBuffersAreRecycledWithTheirCapacity)
{
    // Equal colour and separate places put all hundred rects into one object, so looking at object
    // 0 covers the whole frame.
    const auto draw = [] {
        for (int i = 0; i < 100; ++i)
            g_drawPool.addFilledRect(Rect(i, 0, 1, 1), kRed);
    };
    // A frame's buffers come back once the main thread has moved on by two frames and the recording side
    // gets the old list back.
    const CoordsBuffer* first = record(DrawPoolType::CREATURE_INFORMATION, draw)[0]->coords.get();
    // The results of this recording and the next are not needed; they only move the frames on
    // until the first buffer is free again.
    record(DrawPoolType::CREATURE_INFORMATION, draw);
    record(DrawPoolType::CREATURE_INFORMATION, draw);
    const auto fourth = record(DrawPoolType::CREATURE_INFORMATION, draw);
    // Only addresses are compared. The first pointer owns nothing and must not be followed, since
    // its buffer has been handed on in the meantime.
    EXPECT_EQ(fourth[0]->coords.get(), first);
    // A hundred rects of six vertices with two floats each need 100 * 6 * 2 = 1200 floats.
    EXPECT_GE(fourth[0]->coords->getVertexArray().capacity(), 1200u);
}

} // namespace
