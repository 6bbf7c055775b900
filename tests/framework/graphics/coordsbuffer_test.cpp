/*
 * Pins down the exact floats that CoordsBuffer and VertexArray produce, and how their storage
 * grows. A table pairs a function that builds a buffer with the positions and texture coordinates
 * it must hold, and one parameterised test compares them; quad and concat spell out the expected
 * arrays. Separate tests cover what the table does not show: block growth, slots reserved ahead of
 * writing, and vertex colours. Positions and texture coordinates take two floats per vertex,
 * colours four, and a rectangle is six vertices.
 */
#include "framework/graphics/coordsbuffer.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Floats = std::vector<float>;

// Copies the floats in use, not the whole capacity, so two arrays compare equal whatever the size
// of their blocks.
Floats floatsOf(const VertexArray& array)
{
    return Floats(array.data(), array.data() + array.size());
}

// The six vertices of one rectangle, edges given as emitted (far edges already + 1), in the order the
// rectangles are laid down: top-left triangle, then bottom-right.
Floats quad(float left, float top, float right, float bottom)
{
    return {left, top, right, top, left, bottom, left, bottom, right, top, right, bottom};
}

Floats concat(std::initializer_list<Floats> parts)
{
    Floats all;
    for (const Floats& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct BufferCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits; `name`
    // is free text for failure messages.
    std::string id;
    std::string name;
    // A function rather than a finished buffer, so that the expectations inside some builders run
    // within their own test and not while the table is being initialised.
    std::function<CoordsBuffer()> build;
    Floats vertices;
    // Empty means the buffer must hold no texture coordinates at all, not that they go unchecked.
    Floats textureCoords;
};

// Test lists show the case by its id, not by its bytes.
void PrintTo(const BufferCase& bufferCase, std::ostream* out)
{
    *out << bufferCase.id;
}

CoordsBuffer with(const std::function<void(CoordsBuffer&)>& fill)
{
    CoordsBuffer buffer;
    fill(buffer);
    return buffer;
}

const Rect kInvalid;

// Rect takes x, y, width and height, so the source Rect(1, 2, 3, 4) spans x 1 to 4 and y 2 to 6.
// Flipping changes the texture coordinates alone: the first vertex stays at the destination's top
// left but reads (1, 6) when upside down and (4, 2) when flipped horizontally. Repeated tiles are
// emitted row by row, and a cut tile shortens its source by the same amount as its quad.
const std::vector<BufferCase> kBufferCases = {
    {"InclusiveEdges",
     "rect edges are inclusive",
     [] { return with([](CoordsBuffer& b) { b.addRect(Rect(0, 0, 10, 20)); }); },
     {0, 0, 10, 0, 0, 20, 0, 20, 10, 0, 10, 20},
     {}},
    {"TexturedRect", "textured rect",
     [] { return with([](CoordsBuffer& b) { b.addRect(Rect(5, 6, 2, 3), Rect(32, 0, 4, 4)); }); }, quad(5, 6, 7, 9),
     quad(32, 0, 36, 4)},
    {"InvalidSource",
     "invalid source gives vertices only",
     [] { return with([](CoordsBuffer& b) { b.addRect(Rect(0, 0, 4, 4), kInvalid); }); },
     quad(0, 0, 4, 4),
     {}},
    {"UpsideDown",
     "upside down source exchanges top and bottom",
     [] { return with([](CoordsBuffer& b) { b.addUpsideDownRect(Rect(0, 0, 2, 2), Rect(1, 2, 3, 4)); }); },
     quad(0, 0, 2, 2),
     {1, 6, 4, 6, 1, 2, 1, 2, 4, 6, 4, 2}},
    {"HorizontallyFlipped",
     "horizontally flipped source exchanges left and right",
     [] { return with([](CoordsBuffer& b) { b.addHorizontallyFlippedRect(Rect(0, 0, 2, 2), Rect(1, 2, 3, 4)); }); },
     quad(0, 0, 2, 2),
     {4, 2, 1, 2, 4, 6, 4, 6, 1, 2, 1, 6}},
    {"RepeatedCut", "repeated 32x32 over 70x40: columns 32, 32, 6 and rows 32, 8 showing the source's top-left",
     [] { return with([](CoordsBuffer& b) { b.addRepeatedRects(Rect(100, 200, 70, 40), Rect(0, 64, 32, 32)); }); },
     concat({quad(100, 200, 132, 232), quad(132, 200, 164, 232), quad(164, 200, 170, 232), quad(100, 232, 132, 240),
             quad(132, 232, 164, 240), quad(164, 232, 170, 240)}),
     concat({quad(0, 64, 32, 96), quad(0, 64, 32, 96), quad(0, 64, 6, 96), quad(0, 64, 32, 72), quad(0, 64, 32, 72),
             quad(0, 64, 6, 72)})},
    {"RepeatedExactMultiple", "repeated over an exact multiple adds no empty tile past the far edge",
     [] { return with([](CoordsBuffer& b) { b.addRepeatedRects(Rect(0, 0, 64, 32), Rect(0, 0, 32, 32)); }); },
     concat({quad(0, 0, 32, 32), quad(32, 0, 64, 32)}), concat({quad(0, 0, 32, 32), quad(0, 0, 32, 32)})},
    {"RepeatedLargeSource", "repeated source larger than the destination is cut once",
     [] { return with([](CoordsBuffer& b) { b.addRepeatedRects(Rect(0, 0, 3, 2), Rect(8, 8, 16, 16)); }); },
     quad(0, 0, 3, 2), quad(8, 8, 11, 10)},
    {"RepeatedInvalid",
     "repeated with an invalid destination or source adds nothing",
     [] {
         return with([](CoordsBuffer& b) {
             // Both calls fill the same buffer, so its staying empty covers the invalid
             // destination and the invalid source together.
             b.addRepeatedRects(kInvalid, Rect(0, 0, 8, 8));
             b.addRepeatedRects(Rect(0, 0, 8, 8), kInvalid);
         });
     },
     {},
     {}},
    {"AppendUntextured", "append without texture coordinates pads zeros after the existing vertices",
     [] {
         return with([](CoordsBuffer& b) {
             b.addRect(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1));
             CoordsBuffer untextured;
             untextured.addRect(Rect(4, 4, 2, 2));
             // The range gives the first appended vertex, the number appended and whether they
             // brought texture coordinates. Six vertices need 12 zeros, which keep both arrays at
             // 24 floats, so a vertex and its texture coordinates share an index.
             EXPECT_EQ(b.append(untextured), (CoordsRange{6, 6, false}));
         });
     },
     concat({quad(0, 0, 1, 1), quad(4, 4, 6, 6)}), concat({quad(0, 0, 1, 1), Floats(12, 0.0f)})},
    {"AppendToEmpty", "append to an empty buffer of six untextured vertices",
     [] {
         return with([](CoordsBuffer& b) {
             CoordsBuffer untextured;
             untextured.addRect(Rect(0, 0, 3, 3));
             // Append pads even when neither side is textured, unlike addRect without a source,
             // which leaves the texture coordinates empty.
             EXPECT_EQ(b.append(untextured), (CoordsRange{0, 6, false}));
         });
     },
     quad(0, 0, 3, 3), Floats(12, 0.0f)},
    {"AppendPartlyTextured", "append with fewer texture coordinates than vertices pads the rest",
     [] {
         return with([](CoordsBuffer& b) {
             CoordsBuffer partial;
             partial.addRect(Rect(0, 0, 1, 1), Rect(2, 2, 1, 1));
             // The untextured rectangle comes second, so the existing coordinates still line up
             // with the first six vertices and the zeros go behind them.
             partial.addRect(Rect(1, 1, 1, 1), kInvalid);
             EXPECT_EQ(b.append(partial), (CoordsRange{0, 12, true}));
         });
     },
     concat({quad(0, 0, 1, 1), quad(1, 1, 2, 2)}), concat({quad(2, 2, 3, 3), Floats(12, 0.0f)})},
    {"AppendEmpty",
     "append of an empty buffer appends nothing",
     [] {
         return with([](CoordsBuffer& b) {
             b.addRect(Rect(0, 0, 1, 1));
             // With nothing appended the start is reported as 0, not as the current vertex count
             // of 6.
             EXPECT_EQ(b.append(CoordsBuffer()), (CoordsRange{0, 0, false}));
         });
     },
     quad(0, 0, 1, 1),
     {}},
};

class CoordsBufferCases : public testing::TestWithParam<BufferCase>
{
};

TEST_P(CoordsBufferCases, EmitsTheExpectedFloats)
{
    SCOPED_TRACE(GetParam().name);
    // Built after the trace is set, so that a failed expectation inside the builder also shows the
    // case's name.
    const CoordsBuffer buffer = GetParam().build();
    EXPECT_EQ(floatsOf(buffer.getVertexArray()), GetParam().vertices);
    EXPECT_EQ(floatsOf(buffer.getTextureCoordArray()), GetParam().textureCoords);
    EXPECT_EQ(buffer.getVertexCount(), GetParam().vertices.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(CoordsBuffer, CoordsBufferCases, testing::ValuesIn(kBufferCases),
                         [](const testing::TestParamInfo<BufferCase>& info) { return info.param.id; });

TEST(VertexArray, GrowsByDoublingFromSixtyFourAndKeepsItsFloats)
{
    // Doubling alone would never leave a capacity of zero, so growth has to begin at 64: 100
    // floats then need one doubling, to 128.
    VertexArray empty(0);
    empty.grow(100);
    EXPECT_EQ(empty.capacity(), 128u);

    VertexArray array;
    EXPECT_EQ(array.capacity(), 64u);
    array.addRect(Rect(0, 0, 1, 1));
    array.reserve(10);
    EXPECT_EQ(array.capacity(), 64u) << "reserve below the capacity keeps the block";
    // Seven rectangles of 12 floats make 84. The sixth, at 72 floats, is the one that outgrows the
    // 64 and moves the block; the first rectangle was written before that, so reading it back
    // shows that growing copies.
    for (int i = 0; i < 6; ++i)
        array.addRect(Rect(i, i, 1, 1));
    EXPECT_EQ(array.size(), 84u);
    EXPECT_EQ(array.capacity(), 128u);
    EXPECT_EQ(Floats(array.data(), array.data() + 12), quad(0, 0, 1, 1));

    array.clear();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 128u) << "a cleared array keeps its block for the next frame";
}

TEST(VertexArray, AllocateZeroesAndAppendOfNothingIsNoOp)
{
    VertexArray array;
    array.append(nullptr, 0);
    EXPECT_EQ(array.size(), 0u);
    // This pointer is good only until the array grows. The next allocation needs 203 floats and
    // outgrows the block, which is why the last check reads through data() instead.
    float* first = array.allocateUninitialized(3);
    first[0] = first[1] = first[2] = 7.0f;
    const float* zeros = array.allocate(200);
    EXPECT_EQ(array.size(), 203u);
    EXPECT_EQ(Floats(zeros, zeros + 200), Floats(200, 0.0f));
    EXPECT_EQ(array.data()[2], 7.0f) << "growing keeps the floats in use";
}

// Loops that write many rectangles reserve room once and say how many they wrote; what they wrote reads as
// addRect's would.
TEST(CoordsBuffer, RectSlotsHoldWhatWasWrittenAndNoMore)
{
    CoordsBuffer coords;
    coords.addRect(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1));
    const CoordsBuffer::RectSlots slots = coords.reserveRectSlots(3);
    VertexArray::writeRect(slots.vertices, Rect(2, 3, 4, 5));
    VertexArray::writeRect(slots.textureCoords, Rect(6, 7, 8, 9));
    // Takes the number reserved and the number written: two of the three slots are given back,
    // leaving 12 vertices rather than 24. Only after this do the written floats count as part of
    // the buffer.
    coords.commitRectSlots(3, 1);

    CoordsBuffer expected;
    expected.addRect(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1));
    expected.addRect(Rect(2, 3, 4, 5), Rect(6, 7, 8, 9));
    // Stops the test on a wrong count, because the comparisons below read a fixed 24 floats from
    // each array.
    ASSERT_EQ(coords.getVertexCount(), 12u);
    EXPECT_EQ(Floats(coords.getVertexArray().data(), coords.getVertexArray().data() + 24),
              Floats(expected.getVertexArray().data(), expected.getVertexArray().data() + 24));
    EXPECT_EQ(Floats(coords.getTextureCoordArray().data(), coords.getTextureCoordArray().data() + 24),
              Floats(expected.getTextureCoordArray().data(), expected.getTextureCoordArray().data() + 24));
    EXPECT_EQ(coords.getTextureCoordArray().size(), 24u);
}

// Four floats per vertex, for the colour arrays.
Floats colorsOf(std::initializer_list<std::pair<Color, size_t>> runs)
{
    Floats floats;
    for (const auto& [color, vertices] : runs)
        for (size_t vertex = 0; vertex < vertices; ++vertex)
            floats.insert(floats.end(), {color.r(), color.g(), color.b(), color.a()});
    return floats;
}

// Vertices without a colour of their own count as white wherever a buffer gains colours: before the first
// coloured vertex, in an appended buffer that has none, and after an append into a buffer that has some.
TEST(CoordsBuffer, VertexColorsCoverEveryVertexOnceAnyIsColored)
{
    const Color red(255, 0, 0, 255);
    const Color half(0, 0, 255, 128);
    CoordsBuffer plain;
    plain.addRect(Rect(0, 0, 2, 2));
    EXPECT_FALSE(plain.hasColors());

    CoordsBuffer colored;
    colored.addRect(Rect(0, 0, 2, 2));
    colored.addRect(Rect(4, 0, 2, 2));
    // Colours the second rectangle only; the six vertices before it have to be filled in as white.
    colored.colorLastVertices(red, 6);
    EXPECT_EQ(floatsOf(colored.getColorArray()), colorsOf({{Color::white, 6}, {red, 6}}));

    CoordsBuffer target;
    target.addRect(Rect(0, 4, 2, 2));
    EXPECT_EQ(target.append(plain), (CoordsRange{6, 6, false, false})) << "no colours anywhere stay none";
    EXPECT_FALSE(target.hasColors());
    EXPECT_EQ(target.append(colored), (CoordsRange{12, 12, false, true}));
    EXPECT_EQ(target.append(plain), (CoordsRange{24, 6, false, false}));
    // The 18 white vertices are the target's own six, six from `plain` and the first six of
    // `colored`. Its red six follow, then the last `plain`, which brings no colours and is padded.
    EXPECT_EQ(floatsOf(target.getColorArray()), colorsOf({{Color::white, 18}, {red, 6}, {Color::white, 6}}));

    target.addRect(Rect(8, 8, 2, 2));
    // Asks for 100 vertices where the buffer has 30 + 6 = 36, so the count has to be capped.
    target.colorLastVertices(half, 100);
    EXPECT_EQ(target.getColorArray().size(), 36u * 4) << "no more colours than vertices";
    target.clear();
    EXPECT_FALSE(target.hasColors());
}

} // namespace
