/*
 * Checks what setting a widget property does beyond storing the value: queued loading of icons and
 * shaders, repaint requests, partial updates of grouped values and the handling of out-of-range
 * opacity. The fixture replaces the graphics lookups of the UI manager with hooks that return
 * placeholder pointers and record the icon files asked for. Setters of icons and shaders only
 * queue the lookup, so the tests look before and after poll() to tell the request from its
 * completion.
 */
#include "uitesting.h"

namespace {

// Stand-ins for the graphics objects that the widget only hands back to its hooks.
template <typename T> std::shared_ptr<T> token()
{
    // The returned pointer shares ownership of the small int but points at this storage, so
    // releasing it deletes the int and never runs a destructor of T. It may be compared and tested
    // for null but must not be dereferenced. Each T has its own storage, so tokens of different
    // types have different addresses.
    static int storage;
    return std::shared_ptr<T>(std::make_shared<int>(0), reinterpret_cast<T*>(&storage));
}

class WidgetProperties : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Starts from the hooks already installed by the base fixture, so that only the three
        // lookups below are replaced and the rest keep working.
        UIManager::Hooks hooks = g_ui.hooks();
        hooks.getTexture = [this](const std::string& file) {
            // Each lookup is recorded, so a test can prove that a load did not happen as well as
            // that it did.
            m_loaded.push_back(file);
            return file == "/missing" ? nullptr : m_texture;
        };
        hooks.getTextureSize = [](const TexturePtr&) { return Size(16, 8); };
        hooks.getShader = [this](const std::string& name) { return name == "outline" ? m_shader : nullptr; };
        g_ui.setHooks(std::move(hooks));
    }

    TexturePtr m_texture = token<Texture>();
    PainterShaderProgramPtr m_shader = token<PainterShaderProgram>();
    std::vector<std::string> m_loaded;
};

TEST_F(WidgetProperties, TheIconIsLoadedByAQueuedEvent)
{
    const auto widget = make(root());
    widget->setIcon("/icons/star");
    EXPECT_TRUE(m_loaded.empty());
    const int repaints = m_repaints;
    poll();
    EXPECT_EQ(m_loaded, std::vector<std::string>{"/icons/star"});
    EXPECT_EQ(widget->getIconTexture(), m_texture);
    // No clip was set, so it becomes the whole texture, whose size the hook gives as 16 by 8.
    EXPECT_EQ(widget->getIconClip(), Rect(0, 0, 16, 8));
    EXPECT_GT(m_repaints, repaints);

    // A clip given before stays; an empty name drops the icon without a lookup.
    widget->setIconClip({2, 2, 4, 4});
    widget->setIcon("/icons/moon");
    // Both changes are queued before the next poll. The moon is still looked up, which makes two
    // loads in total, but the later empty name decides the result.
    widget->setIcon("");
    poll();
    EXPECT_EQ(m_loaded.size(), 2u);
    EXPECT_FALSE(widget->getIconTexture());
    EXPECT_EQ(widget->getIconClip(), Rect(2, 2, 4, 4));

    widget->setIcon("/icons/star");
    // The widget is destroyed while its load is still queued; the event then makes no lookup, and
    // the count stays at 2.
    widget->destroy();
    poll();
    EXPECT_EQ(m_loaded.size(), 2u);
}

TEST_F(WidgetProperties, TheShaderIsLookedUpLaterAndClearedAtOnce)
{
    const auto widget = make(root());
    widget->setShader("outline");
    EXPECT_FALSE(widget->hasShader());
    poll();
    EXPECT_EQ(widget->getShader(), m_shader);
    // Clearing needs no poll, unlike setting a name, which takes effect when the queued lookup has
    // run.
    widget->setShader("");
    EXPECT_FALSE(widget->hasShader());
    // The hook returns null for this name, so the widget ends up without a shader even after the
    // lookup.
    widget->setShader("unknown");
    poll();
    EXPECT_FALSE(widget->hasShader());
}

TEST_F(WidgetProperties, DrawnAttributesAskForARepaint)
{
    const auto widget = make(root());
    struct Case
    {
        const char* what;
        std::function<void()> change;
        int repaints;
    };
    // The cases share one widget and run in order: the second repeats the colour set by the first
    // and therefore expects no repaint.
    const std::vector<Case> cases = {
        {"a new colour", [&] { widget->setColor(Color::red); }, 1},
        {"the same colour", [&] { widget->setColor(Color::red); }, 0},
        {"background", [&] { widget->setBackgroundColor(Color::blue); }, 1},
        {"border", [&] { widget->setBorderWidth(2); }, 1},
        {"icon size",
         [&] {
             widget->setIconSize({8, 8});
         },
         1},
        {"opacity", [&] { widget->setOpacity(0.5f); }, 1},
        {"rotation", [&] { widget->setRotation(90.0f); }, 1},
    };
    for (const auto& c : cases) {
        const int before = m_repaints;
        c.change();
        EXPECT_EQ(m_repaints - before, c.repaints) << c.what;
    }
    EXPECT_EQ(widget->getColor(), Color::red);
    EXPECT_EQ(widget->getBorderLeftWidth(), 2);
}

TEST_F(WidgetProperties, BoxAttributesKeepTheirOtherParts)
{
    const auto widget = make(root());
    widget->setBackgroundRect({1, 2, 30, 40});
    widget->setBackgroundOffset({5, 6});
    widget->setBackgroundWidth(10);
    // Each setter replaces only its own part: the offset turns (1, 2) into (5, 6), the width turns
    // 30 into 10, and the height of 40 is left from the full rectangle.
    EXPECT_EQ(widget->getBackgroundRect(), Rect(5, 6, 10, 40));
    widget->setIconOffsetX(3);
    widget->setIconHeight(7);
    EXPECT_EQ(widget->getIconOffset(), Point(3, 0));
    EXPECT_EQ(widget->getIconSize(), Size(0, 7));
    widget->setBorderColorTop(Color::green);
    EXPECT_EQ(widget->getBorderTopColor(), Color::green);
    EXPECT_EQ(widget->getBorderBottomColor(), Color::black);
    widget->setMargin(4);
    // Overrides only the left and right margins; the top keeps the 4 given to all sides.
    widget->setMarginHorizontal(9);
    EXPECT_EQ(widget->getMarginTop(), 4);
    EXPECT_EQ(widget->getMarginLeft(), 9);
    widget->setPadding(3);
    widget->setPaddingBottom(1);
    EXPECT_EQ(widget->getPaddingRight(), 3);
    EXPECT_EQ(widget->getPaddingBottom(), 1);
}

// A script's arithmetic can give an opacity that is no number at all; it must not reach the drawing.
TEST_F(WidgetProperties, OpacityIsClampedAndANonFiniteOneIsRefused)
{
    expose("w", make(root(), "faded"));
    struct Case
    {
        const char* value;
        float opacity;
        bool refused;
    };
    // Finite values outside the range are clamped, so 7 becomes 1 and -3 becomes 0. In Lua 0/0 is
    // not a number and math.huge is infinite; these are refused, and the infinities are not
    // clamped to the nearest end.
    const std::vector<Case> cases = {
        {"0.25", 0.25f, false}, {"7", 1.0f, false},        {"-3", 0.0f, false},
        {"0/0", 0.5f, true},    {"math.huge", 0.5f, true}, {"-math.huge", 0.5f, true},
    };
    for (const auto& c : cases) {
        // Every case starts from 0.5, so a refused value is recognised by the opacity staying
        // there.
        run("w:setOpacity(0.5)");
        const std::string log = capturingLog([&] { run(fmt::format("w:setOpacity({})", c.value)); });
        EXPECT_EQ(eval("w:getOpacity()"), fmt::format("{}", c.opacity)) << c.value;
        EXPECT_EQ(contains(log, "setOpacity of widget 'faded' refused"), c.refused) << c.value << ": " << log;
    }
}

} // namespace
