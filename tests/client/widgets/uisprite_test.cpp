/*
 * Checks a sprite widget from two sides: Lua calls and style nodes change it, and the textured
 * rectangles it hands to a recorder show what it draws. The fixture registers the Lua functions
 * and exposes one widget to scripts as `sprite`. No sprite file is loaded at first, so a test that
 * needs images calls loadSprites itself. The sprite store, the client version and the UI's
 * recorder are globals that outlive a test, which is why the teardown resets them.
 */
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/things/spritemanager.h"
#include "client/widgets/progresswidgetslua.h"
#include "client/widgets/uisprite.h"
#include "client/widgets/uispritelua.h"
#include "framework/graphics/texturetesting.h"
#include "framework/ui/capturingdrawrecorder.h"
#include "framework/ui/uitesting.h"
#include "stylenode.h"
#include "support/sprwriter.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// A sprite widget at (10, 10), 40 x 40 with a padding of 4, in a work directory that can hold a sprite file
// whose sprite 2 is one colour and whose sprite 1 is empty.
class SpriteWidgetTest : public UITestOn<TextureFileTest>
{
protected:
    void SetUp() override
    {
        UITestOn<TextureFileTest>::SetUp();
        registerSpriteWidgetLuaFunctions();
        registerProgressWidgetsLuaFunctions();
        g_gameConfig.setLastSupportedVersion(1400);
        g_game.setClientVersion(1098);
        g_ui.resize({100, 100});
        g_ui.setDrawRecorder(&m_recorder);
        m_sprite = make<UISprite>(root(), "sprite");
        m_sprite->setRect(Rect(10, 10, 40, 40));
        // The padding leaves 40 - 2 * 4 = 32 pixels each way, the size of one sprite, so the
        // sprite is drawn unscaled.
        m_sprite->setPadding(4);
        expose("sprite", m_sprite);
    }
    void TearDown() override
    {
        // g_ui holds a pointer to a member of this fixture, so it has to let go before the fixture
        // is destroyed.
        g_ui.setDrawRecorder(nullptr);
        g_sprites.terminate();
        g_game.setClientVersion(0);
        UITestOn<TextureFileTest>::TearDown();
    }

    void loadSprites()
    {
        const SprRun coloured{0, std::vector<std::array<uint8_t, 4>>(32 * 32, {200, 40, 40, 255})};
        work("sprites/things.spr",
             SprWriter(false, false).write(0x53505201, {std::nullopt, std::vector<SprRun>{coloured}}));
        ASSERT_TRUE(g_sprites.loadSpr("/sprites/things"));
    }
    // The textured rectangles the widget records.
    std::vector<std::string> drawnTextures()
    {
        // Empties the recorder first, so that only what this one drawSelf records is returned.
        m_recorder.take();
        m_sprite->drawSelf(DrawPoolType::FOREGROUND);
        std::vector<std::string> textures;
        for (const std::string& line : m_recorder.take())
            if (line.starts_with("texture")) textures.push_back(line);
        return textures;
    }

    CapturingDrawRecorder m_recorder;
    std::shared_ptr<UISprite> m_sprite;
};

TEST_F(SpriteWidgetTest, NewWidgetsStartEmptyOrFull)
{
    run("s = UISprite.create() arc = UIProgressArc.create() rect = UIProgressRect.create()");
    EXPECT_EQ(eval("s:getSpriteId()"), "0");
    EXPECT_EQ(eval("s:hasSprite()"), "false");
    EXPECT_EQ(eval("arc:getPercent()"), "100");
    EXPECT_EQ(eval("rect:getPercent()"), "0");
    EXPECT_EQ(eval("rect:getDuration()"), "0");
    // rawequal compares the objects themselves, past any __eq: each create gives a new widget.
    EXPECT_EQ(eval("rawequal(UISprite.create(), s)"), "false");
}

TEST_F(SpriteWidgetTest, WithoutASpriteSourceTheIdStaysAsItWas)
{
    run("sprite:setSpriteId(2)");
    EXPECT_EQ(eval("sprite:getSpriteId()"), "0");
    EXPECT_EQ(eval("sprite:hasSprite()"), "false");
    EXPECT_TRUE(drawnTextures().empty());
}

TEST_F(SpriteWidgetTest, TheSpriteFillsThePaddingRectangleUntilItIsCleared)
{
    loadSprites();
    run("sprite:setSpriteId(2) sprite:setSpriteColor('#80ff80')");
    EXPECT_EQ(eval("sprite:getSpriteId()"), "2");
    EXPECT_EQ(eval("sprite:hasSprite()"), "true");
    // The corner is 10 + 4 = 14 on both axes, and a colour given without alpha comes out opaque
    // (ff).
    EXPECT_THAT(drawnTextures(), testing::ElementsAre(HasSubstr("texture[0 0 32 32] 14 14 32 32 #80ff80ff")));

    run("sprite:clearSprite()");
    EXPECT_EQ(eval("sprite:getSpriteId()"), "0");
    EXPECT_EQ(eval("sprite:hasSprite()"), "false");
    EXPECT_TRUE(drawnTextures().empty());

    // An id the store has no image for, and the low 16 bits of a larger one.
    run("sprite:setSpriteId(1)");
    // With a store loaded, the id is kept even though it has no image; hasSprite tells the two
    // apart.
    EXPECT_EQ(eval("sprite:getSpriteId() .. ' ' .. tostring(sprite:hasSprite())"), "1 false");
    // 65538 is 65536 + 2, so 2 is left.
    run("sprite:setSpriteId(65538)");
    EXPECT_EQ(eval("sprite:getSpriteId() .. ' ' .. tostring(sprite:hasSprite())"), "2 true");
}

TEST_F(SpriteWidgetTest, StyleKeysSetTheSpriteItsColourAndWhetherItShows)
{
    loadSprites();
    m_sprite->applyStyle(styleNodeOf("sprite-id: 2\nsprite-color: #ff0000\nsprite-visible: false"));
    EXPECT_EQ(m_sprite->getSpriteId(), 2);
    EXPECT_EQ(m_sprite->getSpriteColor(), Color(255, 0, 0, 255));
    EXPECT_TRUE(m_sprite->hasSprite());
    // Hiding stops only the drawing: the id and the sprite are still there.
    EXPECT_TRUE(drawnTextures().empty()) << "hidden";
    // This style names one key, so the id set by the first one has to survive for the sprite to
    // show again.
    m_sprite->applyStyle(styleNodeOf("sprite-visible: true"));
    EXPECT_EQ(drawnTextures().size(), 1u);
}

} // namespace
