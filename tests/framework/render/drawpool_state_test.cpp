/*
 * Checks the state that draws pick up from a pool: opacity, clip, blending, transform and shader
 * program, when one-shot values end, and what a new recording starts from. State is read while a
 * recording runs, so during wraps the steps in preDraw and carries their result out, and
 * transformed applies the current matrix to a point. The last tests work on FrameHash alone,
 * without a pool: insert folds values in, and reset or close sets the base that the next recording
 * is compared with.
 */
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/render/drawpool/framehash.h"
#include "support/drawpooltesting.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

class DrawPoolStateTest : public DrawPoolTest
{
protected:
    // Runs the steps in a recording of the pool and returns what they saw.
    template <typename Result> static Result during(DrawPoolType type, const std::function<Result()>& steps)
    {
        // Begins as the default value, so Result must have one. For bool that is false, so a test
        // that expects true also fails if its steps never run.
        Result result{};
        g_drawPool.preDraw(type, [&] { result = steps(); });
        return result;
    }

    // Where the current transform takes a point, as OpenGL applies the stored values.
    static PointF transformed(const PointF& point)
    {
        // The nine values are stored column by column: 0, 3 and 6 form the sum for x, and 1, 4 and
        // 7 the one for y. After translate(5, 6) the last column holds 5 and 6, and (0, 0) goes to
        // (5, 6).
        const auto& m = g_drawPool.getCurrentPool().getCurrentState().transformMatrix.values();
        return {m[0] * point.x + m[3] * point.y + m[6], m[1] * point.x + m[4] * point.y + m[7]};
    }
};

// With two overrides in a row, the saved value must stay the lasting 0.8. If the second override
// saved again, the draw would bring back 0.5, itself a one-shot value.
TEST_F(DrawPoolStateTest, OneShotValuesRestoreWhatWasThereBeforeTheFirstOverride)
{
    const auto opacities = during<std::vector<float>>(DrawPoolType::FOREGROUND, [] {
        g_drawPool.setOpacity(0.8f);
        g_drawPool.setOpacity(0.5f, true);
        g_drawPool.setOpacity(0.25f, true);
        std::vector<float> seen{g_drawPool.getOpacity()};
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
        seen.push_back(g_drawPool.getOpacity());
        return seen;
    });
    EXPECT_EQ(opacities, (std::vector<float>{0.25f, 0.8f}));
}

// Three one-shot values are pending at once, and a single draw has to end them all. The clip and
// the mode return to what was set first, while 0x8006 is never set here and so is the equation the
// recording started with.
TEST_F(DrawPoolStateTest, EveryOneShotValueComesBack)
{
    const auto restored = during<bool>(DrawPoolType::FOREGROUND, [] {
        const Rect clip(1, 2, 30, 40);
        g_drawPool.setClipRect(clip);
        g_drawPool.setCompositionMode(2);
        g_drawPool.setClipRect(Rect(0, 0, 5, 5), true);
        g_drawPool.setCompositionMode(4, true);
        g_drawPool.setBlendEquation(0x8007, true);
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
        // A reference to the live state, so it has to be compared inside the recording and only
        // the answer is passed out.
        const DrawPoolState& state = g_drawPool.getCurrentPool().getCurrentState();
        return state.clipRect == clip && state.compositionMode == 2 && state.blendEquation == 0x8006;
    });
    EXPECT_TRUE(restored);
}

// Nothing is drawn inside the framebuffer, so no draw there uses up the 0.5. Opacity is read right
// after the release and again after a draw, because the value could leak at once or come back
// wrong with the restore.
TEST_F(DrawPoolStateTest, AOneShotValueSetInsideAFramebufferIsRestoredIntoTheOuterState)
{
    const auto opacities = during<std::pair<float, float>>(DrawPoolType::FOREGROUND, [] {
        g_drawPool.bindFrameBuffer(Size(8, 8));
        g_drawPool.setOpacity(0.5f, true);
        g_drawPool.releaseFrameBuffer(Rect(0, 0, 8, 8));
        const float outerBefore = g_drawPool.getOpacity();
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
        return std::pair{outerBefore, g_drawPool.getOpacity()};
    });
    EXPECT_EQ(opacities.first, 1.0f);
    EXPECT_EQ(opacities.second, 1.0f) << "the value saved inside comes back outside";
}

// Each row starts from the identity transform in a recording of its own, applies its steps and
// then follows one point through the resulting matrix.
TEST_F(DrawPoolStateTest, TransformsActAfterEachOtherAndScaleReplacesThem)
{
    struct Case
    {
        const char* name;
        std::function<void()> steps;
        PointF origin;
        PointF expected;
    };
    const std::vector<Case> cases = {
        {"translations add up",
         [] {
             g_drawPool.translate(5, 6);
             g_drawPool.translate(1, 1);
         },
         {0, 0},
         {6, 7}},
        {"a scale replaces the translation",
         [] {
             g_drawPool.translate(5, 6);
             g_drawPool.scale(2);
         },
         {3, 4},
         {6, 8}},
        {"a second scale by the same factor does nothing",
         [] {
             // The second call finds the factor already at 2 and leaves the translation alone: x =
             // 3 * 2 + 1 = 7 and y = 4 * 2 = 8. If it acted, it would replace the transform and
             // give (6, 8). The 1 is not doubled, so the translation applies after the scale.
             g_drawPool.scale(2);
             g_drawPool.translate(1, 0);
             g_drawPool.scale(2);
         },
         {3, 4},
         {7, 8}},
        {"a rotation about a point keeps the point",
         [] { g_drawPool.rotate(Point(10, 10), std::numbers::pi_v<float> / 2); },
         {10, 10},
         {10, 10}},
        {"and turns what is around it",
         [] { g_drawPool.rotate(Point(10, 10), std::numbers::pi_v<float> / 2); },
         {20, 10},
         {10, 20}},
        {"a pop brings the pushed transform back",
         [] {
             // Without the push and pop, both translations would add up to (11, 11).
             g_drawPool.translate(2, 2);
             g_drawPool.pushTransformMatrix();
             g_drawPool.translate(9, 9);
             g_drawPool.popTransformMatrix();
         },
         {0, 0},
         {2, 2}},
    };
    for (const Case& row : cases) {
        const PointF point = during<PointF>(DrawPoolType::FOREGROUND, [&] {
            row.steps();
            return transformed(row.origin);
        });
        // Sine and cosine of a float quarter turn are not exact, so the rotated points can be
        // compared only within a tolerance.
        EXPECT_NEAR(point.x, row.expected.x, 1e-4) << row.name;
        EXPECT_NEAR(point.y, row.expected.y, 1e-4) << row.name;
    }
}

TEST_F(DrawPoolStateTest, AShaderProgramBringsItsActionAndAShortRefreshDelay)
{
    const auto program = std::make_shared<PainterShaderProgram>();
    program->setNeedsFramebuffer(true);
    // The painter hands out a plain pointer and keeps the program, so the deleter does nothing; an
    // ordinary shared pointer would delete a program that is still in use.
    const PainterShaderProgramPtr replaceColour(g_painter->getTextureMaskProgram(), [](PainterShaderProgram*) {});
    int actions = 0;
    const auto seen = during<std::vector<bool>>(DrawPoolType::FOREGROUND, [&] {
        std::vector<bool> steps;
        g_drawPool.setShaderProgram(program, false, [&] { ++actions; });
        steps.push_back(g_drawPool.shaderNeedFramebuffer());
        steps.push_back(g_drawPool.getCurrentPool().getRefreshDelay() == 50);
        // Clearing the program has to clear its action too, or the action would run with draws
        // that use no program.
        g_drawPool.setShaderProgram(nullptr);
        steps.push_back(!g_drawPool.getCurrentPool().getCurrentState().action);

        // Once this program is set, neither another program nor a null one replaces it, and its
        // action stays with it.
        g_drawPool.setShaderProgram(replaceColour, false, [&] { ++actions; });
        g_drawPool.setShaderProgram(program);
        g_drawPool.setShaderProgram(nullptr);
        const DrawPoolState& state = g_drawPool.getCurrentPool().getCurrentState();
        steps.push_back(state.shaderProgram.get() == replaceColour.get() && state.action);
        return steps;
    });
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true}))
        << "needs a framebuffer, 50 ms, no action without a program, the replace-colour program stays";
    EXPECT_EQ(pool(DrawPoolType::FOREGROUND).getRefreshDelay(), 50) << "the short delay holds after the recording";
    // An empty recording is enough to bring back the pool's own delay of 100, since no program is
    // set in it.
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, {});
    EXPECT_EQ(pool(DrawPoolType::FOREGROUND).getRefreshDelay(), 100) << "and for that recording only";
    EXPECT_EQ(actions, 0) << "actions run when the state is drawn";
}

// The second program is set without an action. After the draw the first program's action must be
// back as well, which calling it by hand shows: the counter goes to 1.
TEST_F(DrawPoolStateTest, AOneShotShaderGivesBackTheProgramAndItsAction)
{
    const auto first = std::make_shared<PainterShaderProgram>();
    const auto second = std::make_shared<PainterShaderProgram>();
    int firstActions = 0;
    const auto restored = during<bool>(DrawPoolType::FOREGROUND, [&] {
        g_drawPool.setShaderProgram(first, false, [&] { ++firstActions; });
        g_drawPool.setShaderProgram(second, true);
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
        const DrawPoolState& state = g_drawPool.getCurrentPool().getCurrentState();
        if (state.action) state.action();
        return state.shaderProgram == first;
    });
    EXPECT_TRUE(restored);
    EXPECT_EQ(firstActions, 1);
}

TEST_F(DrawPoolStateTest, EachRecordingStartsFromTheDefaultState)
{
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] {
        g_drawPool.setOpacity(0.5f);
        g_drawPool.scale(3);
    });
    const auto fresh = during<bool>(DrawPoolType::FOREGROUND, [] {
        // The same factor is used on purpose. A scale by the current factor does nothing, so if 3
        // had carried over from the last recording the matrix would still be the identity.
        g_drawPool.scale(3);
        const DrawPoolState& state = g_drawPool.getCurrentPool().getCurrentState();
        return state.opacity == 1.0f && state.transformMatrix != kIdentityMatrix;
    });
    EXPECT_TRUE(fresh) << "the opacity is back and the scale factor starts again at 1";
}

// Keeps the settings of the five pools in one table. Other tests build on them: FOREGROUND has a
// framebuffer and drops repeats, CREATURE_INFORMATION has none and keeps them, and LIGHT has no
// atlas.
TEST_F(DrawPoolStateTest, ThePoolsAreMadeWithTheirSettings)
{
    struct Expected
    {
        DrawPoolType type;
        bool frameBuffer;
        uint16_t refreshDelay;
        bool atlas;
    };
    for (const Expected& expected :
         {Expected{DrawPoolType::MAP, true, 0, true}, Expected{DrawPoolType::CREATURE_INFORMATION, false, 2, true},
          Expected{DrawPoolType::LIGHT, false, 0, false}, Expected{DrawPoolType::FOREGROUND_MAP, false, 2, true},
          Expected{DrawPoolType::FOREGROUND, true, 100, true}}) {
        const DrawPool& drawPool = pool(expected.type);
        const int type = static_cast<int>(expected.type);
        EXPECT_EQ(drawPool.getType(), expected.type);
        EXPECT_EQ(drawPool.getFrameBuffer() != nullptr, expected.frameBuffer) << type;
        EXPECT_EQ(drawPool.getRefreshDelay(), expected.refreshDelay) << type;
        EXPECT_EQ(drawPool.getAtlas() != nullptr, expected.atlas) << type;
    }
    EXPECT_FALSE(pool(DrawPoolType::MAP).getFrameBuffer()->isAlphaWriting());
}

// insert returns whether the value counted as new, and only the value just before it matters. In
// 7, 7, 8, 7 the second 7 is ignored, while the last one counts again because 8 came between.
// Keeping the set does not change this.
TEST(FrameHashTest, ARepeatOfTheLastHashChangesNothing)
{
    struct Case
    {
        const char* name;
        bool keepSet;
        std::vector<uint64_t> inserted;
        std::vector<bool> changed;
    };
    const std::vector<Case> cases = {
        {"a repeat", false, {7, 7, 8, 7}, {true, false, true, true}},
        {"with the set, the last hash again", true, {7, 7}, {true, false}},
        {"with the set, an earlier hash that is not the last", true, {7, 8, 7}, {true, true, true}},
    };
    for (const Case& row : cases) {
        FrameHash hash;
        hash.setKeepSet(row.keepSet);
        std::vector<bool> changed;
        for (const uint64_t value : row.inserted)
            changed.push_back(hash.insert(value));
        EXPECT_EQ(changed, row.changed) << row.name;
    }
}

TEST(FrameHashTest, TheResetComparesTheNextRecordingWithTheLastOne)
{
    FrameHash hash;
    hash.insert(1234);
    // Makes the hash so far the base for comparison and starts the next recording from nothing.
    hash.reset();
    hash.insert(1234);
    EXPECT_TRUE(hash.isUnchanged());
    hash.reset();
    hash.insert(99);
    EXPECT_FALSE(hash.isUnchanged());
    // The value last inserted comes back as it was passed in, not mixed with the running hash.
    EXPECT_EQ(hash.getLastHash(), 99u);
}

// A recorder that closes its part of the recording compares it with the same part of the last recording,
// whether the reset at the start of the next recording comes before it or not.
TEST(FrameHashTest, AClosedPartIsTheBaseOfTheNextRecording)
{
    const struct
    {
        const char* name;
        std::vector<uint64_t> afterClose;
        bool unchanged;
    } cases[] = {
        {"nothing folded in after the close", {}, true},
        {"more folded in after the close", {55}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHash hash;
        hash.setKeepSet(true);
        hash.insert(1234);
        hash.close();
        for (const uint64_t value : c.afterClose)
            hash.insert(value);
        // After a close with nothing behind it, the reset must keep the closed part as the base
        // instead of replacing it with an empty one. With 55 folded in, the base is no longer that
        // of 1234 alone, and the next recording counts as changed.
        hash.reset();
        hash.insert(1234);
        EXPECT_EQ(hash.isUnchanged(), c.unchanged);
    }
}

} // namespace
