/*
 * Checks how a QR-code widget turns a code and a border into a texture and a size of its own. Most
 * tests set a code, from C++, a style or a script, and compare the code, the border, the texture
 * size and the widget size. The texture follows each redraw, while the widget takes its size from
 * the first symbol and keeps it unless image-auto-resize is set.
 */
#include "capturingdrawrecorder.h"
#include "framework/graphics/textures/texture.h"
#include "framework/ui/uiqrcode.h"
#include "support/glfixture.h"
#include "uistyletesting.h"

#include <fmt/format.h>

namespace {

// "code|border|texture size|widget size" of a QR-code widget.
std::string stateOf(const UIQrCode& widget)
{
    return fmt::format("{}|{}|{}x{}|{}x{}", widget.getCode(), widget.getCodeBorder(), widget.getImageTextureWidth(),
                       widget.getImageTextureHeight(), widget.getWidth(), widget.getHeight());
}

// Textures check their size against the graphics card's limit, so the graphics run.
class QrCode : public StyleTestOn<GLTest>
{
protected:
    std::shared_ptr<UIQrCode> qrCode() { return make<UIQrCode>(root()); }
};

// "hello" needs the smallest symbol, 21 modules a side.
TEST_F(QrCode, AWidgetWithoutASizeTakesTheSymbolWithItsBorder)
{
    struct Case
    {
        std::string code;
        int border;
        std::string expected;
    };
    // A side is the 21 modules plus the border twice: 21 + 2 * 1 = 23 and 21 + 2 * 4 = 29. An
    // empty code makes no texture, and the widget stays at 0x0.
    const std::vector<Case> cases = {
        {"hello", 1, "hello|1|23x23|23x23"},
        // The border of one call draws once; the widget's own border stays.
        {"hello", 4, "hello|1|29x29|29x29"},
        {"", 1, "|1|0x0|0x0"},
    };
    for (const Case& c : cases) {
        const auto widget = qrCode();
        widget->setCode(c.code, c.border);
        EXPECT_EQ(stateOf(*widget), c.expected) << c.code << " " << c.border;
    }
}

TEST_F(QrCode, AnEmptyCodeRemovesTheImage)
{
    const auto widget = qrCode();
    widget->setCode("hello", 1);
    ASSERT_TRUE(widget->getImageTexture());
    widget->setCode("", 1);
    EXPECT_FALSE(widget->getImageTexture());
    EXPECT_EQ(widget->getCode(), "");
}

TEST_F(QrCode, ACodeThatCannotBeEncodedLeavesNoImageAndNoCode)
{
    const auto widget = qrCode();
    widget->setCode("hello", 1);
    CapturingDrawRecorder recorder;
    g_ui.setDrawRecorder(&recorder);
    // A QR symbol holds at most 2953 bytes, so 4000 characters cannot be encoded whatever its
    // size.
    const std::string tooLong(4000, 'x');
    const std::string log = capturingLog([&] { widget->setCode(tooLong, 1); });
    EXPECT_TRUE(contains(log, "Failed to encode qr-code: '" + tooLong + "'")) << log;
    // Code and texture of the earlier hello are gone, but the widget keeps the 23x23 it took from
    // it.
    EXPECT_EQ(stateOf(*widget), "|1|0x0|23x23");
    widget->draw(widget->getRect(), DrawPoolType::FOREGROUND);
    EXPECT_EQ(recorder.take(), std::vector<std::string>());
    // The recorder is local to this test, so g_ui must drop it before it goes out of scope.
    g_ui.setDrawRecorder(nullptr);
}

TEST_F(QrCode, StylesSetTheCodeAndItsBorderInTheirOrder)
{
    struct Case
    {
        std::string attributes;
        std::string expected;
    };
    // In the last case the border is set before there is a code, so the first symbol drawn is
    // already 29 wide and the widget takes that size without image-auto-resize.
    const std::vector<Case> cases = {
        {"code: hello", "hello|1|23x23|23x23"},
        // The wider border redraws the code, and the widget follows only with image-auto-resize.
        {"code: hello\ncode-border: 4", "hello|4|29x29|23x23"},
        {"image-auto-resize: true\ncode: hello\ncode-border: 4", "hello|4|29x29|29x29"},
        {"code-border: 4\ncode: hello", "hello|4|29x29|29x29"},
    };
    for (const Case& c : cases) {
        std::string text = "UIQrCode\n";
        // Two spaces make each line an attribute of the UIQrCode tag, in the order given, which is
        // what the cases depend on.
        for (const std::string& line : stdext::split(c.attributes, "\n"))
            text += "  " + line + "\n";
        const auto widget = std::dynamic_pointer_cast<UIQrCode>(load(text));
        ASSERT_TRUE(widget) << c.attributes;
        EXPECT_EQ(stateOf(*widget), c.expected) << c.attributes;
        widget->destroy();
    }
}

TEST_F(QrCode, ScriptsMakeAndReadTheWidget)
{
    run("qr = UIQrCode.create() qr:setCode('hello', 2)");
    // The border of 2 counts for this one drawing, 21 + 2 * 2 = 25, while the widget's own border
    // still reads 1.
    EXPECT_EQ(eval("qr:getCode() .. ' ' .. qr:getCodeBorder() .. ' ' .. qr:getImageTextureWidth()"), "hello 1 25");
    run("qr:setCodeBorder(0)");
    // Setting the border redraws the code without one, 21 wide, and the widget stays at the 25 it
    // took before.
    EXPECT_EQ(eval("qr:getCodeBorder() .. ' ' .. qr:getImageTextureWidth() .. ' ' .. qr:getWidth()"), "0 21 25");
    EXPECT_EQ(eval("qr:getParent()"), "nil");
    // The widget has no parent that could take it down with itself, so the script destroys it.
    run("qr:destroy()");
}

} // namespace
