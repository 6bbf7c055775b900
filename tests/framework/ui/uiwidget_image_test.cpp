/*
 * Gives widgets images from generated PNG files, Base64 text and animations, and checks the sizes
 * they take and the quads they draw. SetUp writes a few grey PNGs, imaged() makes a widget showing
 * one of them, and draw() records that widget alone and appends a "texels" line with the part of
 * the texture its quads use. In the recorded lines the number after "glyphs" counts the quads.
 * Texel corners are inclusive, so a whole 12x12 image reads 0,0-11,11. The texture cache is shared
 * beyond a single test and is cleared after each.
 */
#include "capturingdrawrecorder.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/textedit/uitextedit.h"
#include "support/atlasplacement.h"
#include "uistyletesting.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <openssl/evp.h>

namespace {

using Lines = std::vector<std::string>;

std::string base64Of(std::string_view bytes)
{
    // Every 3 bytes, the last group rounded up, become 4 characters, and EVP_EncodeBlock also
    // writes a terminating zero, hence the 1. Five bytes need 4 * 2 + 1 = 9. The returned length
    // leaves the zero out, so the resize trims the text to 8.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Writes the two corners, both belonging to the rect: Rect(5, 6, 10, 10) gives "5,6-14,15".
std::string corners(const Rect& r)
{
    return fmt::format("{},{}-{},{}", r.x1, r.y1, r.x2, r.y2);
}

// Also keeps the texture and the texels of the last image drawn.
class ImageRecorder : public CapturingDrawRecorder
{
public:
    void addTexturedCoordsBuffer(const TexturePtr& texture, const CoordsBufferPtr& coords, const Color& color) override
    {
        // The base still writes its line, so the usual comparisons keep working beside the two
        // extra fields.
        CapturingDrawRecorder::addTexturedCoordsBuffer(texture, coords, color);
        lastTexture = texture;
        // The bounds span all quads of the call, so nine tiles of one image still give the corners
        // of that image.
        lastSource = boundsOf(coords->getTextureCoordArray());
    }

    TexturePtr lastTexture;
    Rect lastSource;
};

// Widgets whose images come from PNG files of the work directory ("/images/<w>x<h>.png", grey) or from Base64
// text, drawn into a recorder. Textures check their size against the graphics card's limit, so the graphics
// run.
class WidgetImage : public StyleTestOn<TextureFileTest>
{
protected:
    using Base = StyleTestOn<TextureFileTest>;
    void SetUp() override
    {
        Base::SetUp();
        for (const Size size : {Size(3, 3), Size(4, 2), Size(12, 12), Size(64, 32)})
            work(imageFile(size), pngOf(size, 0xff808080));
        g_ui.resize({200, 200});
        g_ui.setDrawRecorder(&m_recorder);
    }
    void TearDown() override
    {
        g_ui.setDrawRecorder(nullptr);
        // A path that is already cached answers with the texture loaded before, so a leftover
        // could stand in for a file the next test writes. The cache goes before the base is torn
        // down, as the graphics are part of the base.
        g_textures.clearCache();
        Base::TearDown();
    }

    static std::string imageFile(const Size& size)
    {
        return fmt::format("/images/{}x{}.png", size.width(), size.height());
    }

    UIWidgetPtr imaged(const Rect& rect, const Size& imageSize)
    {
        const auto widget = make(root());
        // The rect comes before the image: a widget that has a size keeps it, whereas one without
        // would take the size of the image.
        widget->setRect(rect);
        widget->setImageSource(imageFile(imageSize));
        return widget;
    }
    // What drawing the widget records, with the texels of the image.
    Lines draw(const UIWidgetPtr& widget)
    {
        // Reset first, so that a draw without an image cannot report the texels of the draw before
        // it.
        m_recorder.lastSource = Rect();
        widget->draw(widget->getRect(), DrawPoolType::FOREGROUND);
        Lines lines = m_recorder.take();
        // Appended last, so back() of the result is the texel line and front() the first
        // primitive.
        lines.push_back("texels " + corners(m_recorder.lastSource));
        return lines;
    }

    ImageRecorder m_recorder;
};

TEST_F(WidgetImage, StylesTakeImagesFromFilesAndBase64Text)
{
    // Lies in the directory of the style document and not with the images, so a bare file name in
    // a style must be resolved against that document.
    work("styles/beside.png", pngOf({5, 1}, 0xff0000ff));
    const std::string png4x2 = base64Of(pngOf({4, 2}, 0xff00ff00));
    struct Case
    {
        std::string before; // a file shown before the style applies
        std::string attribute;
        std::string expected; // image source | texture size | widget size
        std::string log;
    };
    // A widget that showed nothing before has no size and takes the image's. One that showed the
    // 3x3 file first keeps 3x3, whatever the style brings. A missing file still leaves its
    // resolved path as the source, with a texture size of 0x0.
    const std::vector<Case> cases = {
        {"", "image-source: /images/3x3.png", "/images/3x3.png|3x3|3x3", ""},
        {"", "image-source: beside.png", "/styles/beside.png|5x1|5x1", ""},
        {"", "image-source: base64:" + png4x2, "|4x2|4x2", ""},
        // Base64 data leaves the file name as it was.
        {"/images/3x3.png", "image-source: base64:" + png4x2, "/images/3x3.png|4x2|3x3", ""},
        {"/images/3x3.png", "image-source: none", "|0x0|3x3", ""},
        // The source is the second part; "none" there clears the image too, whatever the first part is.
        {"/images/3x3.png", "image-source: file:none", "|0x0|3x3", ""},
        {"/images/3x3.png", "image-source: base64:none:more", "|0x0|3x3", ""},
        {"", "image-source: base64:bm90IGEgcG5n", "|0x0|0x0", "Unable to decode image 'base64 image of"},
        {"", "image-source: base64:*not Base64*", "|0x0|0x0", ""},
        {"", "image-source: missing.png", "/styles/missing.png|0x0|0x0",
         "Unable to load texture '/styles/missing.png'"},
    };
    for (const Case& c : cases) {
        const auto widget = make(root());
        if (!c.before.empty()) widget->setImageSource(c.before);
        // The style is declared again under the same name for each row, so getStyle() answers with
        // the attribute of this row.
        declare("Imaged < UIWidget\n  " + c.attribute + "\n");
        const std::string log = capturingLog([&] { widget->mergeStyle(g_ui.getStyle("Imaged")); });
        EXPECT_EQ(fmt::format("{}|{}x{}|{}x{}", widget->getImageSource(), widget->getImageTextureWidth(),
                              widget->getImageTextureHeight(), widget->getWidth(), widget->getHeight()),
                  c.expected)
            << c.attribute;
        // A row without a message demands an empty log, so an unexpected warning fails it. The
        // others look for their text anywhere in the log.
        if (c.log.empty())
            EXPECT_EQ(log, "") << c.attribute;
        else
            EXPECT_TRUE(contains(log, c.log)) << log << c.attribute;
    }
}

TEST_F(WidgetImage, ARelativeFileInAStyleWithoutADocumentEndsTheStyle)
{
    std::string log = capturingLog([&] {
        // This style comes from a string and has no path to resolve the bare file name against.
        // The widget is still created, but the attributes after the failing one are not applied,
        // so the colour stays white.
        const auto widget = load("UIWidget\n  image-source: pic.png\n  image-color: red\n");
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->getImageColor(), Color::white);
    });
    EXPECT_TRUE(contains(log, "Invalid source path")) << log;
}

TEST_F(WidgetImage, AWidgetWithoutASizeOrFollowingItsImageTakesTheImagesSize)
{
    struct Case
    {
        Rect rect;
        bool autoResize;
        std::string expected;
    };
    // Zero wide and ten high: just the missing side is taken from the 4x2 image, which gives 4x10,
    // or corners 5,6-8,15.
    Rect noWidth(5, 6, 0, 10);
    const std::vector<Case> cases = {
        {Rect(), false, "0,0-3,1"},
        {Rect(5, 6, 10, 10), false, "5,6-14,15"},
        {Rect(5, 6, 10, 10), true, "5,6-8,7"},
        {noWidth, false, "5,6-8,15"},
    };
    for (const Case& c : cases) {
        const auto widget = make(root());
        widget->setRect(c.rect);
        // Both the rect and the flag are in place before the image is set, since the size is
        // decided at that moment.
        widget->setImageAutoResize(c.autoResize);
        widget->setImageSource(imageFile({4, 2}));
        EXPECT_EQ(corners(widget->getRect()), c.expected) << corners(c.rect) << " " << c.autoResize;
    }
}

TEST_F(WidgetImage, SmoothingAppliesToTheNextFileLoaded)
{
    const auto widget = imaged(Rect(0, 0, 10, 10), {3, 3});
    // The texture already shown is not changed by the flag. Setting the same file once more is
    // what brings the smooth one.
    widget->setImageSmooth(true);
    EXPECT_FALSE(widget->getImageTexture()->isSmooth());
    widget->setImageSource(imageFile({3, 3}));
    EXPECT_TRUE(widget->getImageTexture()->isSmooth());
}

TEST_F(WidgetImage, DrawingPlacesClipsTilesAndTintsTheImage)
{
    struct Case
    {
        const char* what;
        Size image;
        std::function<void(UIWidget&)> setUp;
        Lines expected;
    };
    const auto noChange = [](UIWidget&) {};
    // The widgets are 32x32 at 10, 20, and an image rect is relative to that corner: 4, 6 lands at
    // 14, 26. Repeating a 12x12 image takes tiles of 12, 12 and 8 along each axis. With a border
    // of 4 the centre is 24x24 and filled by 4x4 pieces: 6 * 6 of them, plus 4 * 6 along the edges
    // and 4 corners, make 64.
    const std::vector<Case> cases = {
        {"stretched", {12, 12}, noChange, {"glyphs[1] x1 10 20 32 32 #ffffffff o1 c0 0 0 0 d0", "texels 0,0-11,11"}},
        {"clipped",
         {12, 12},
         [](UIWidget& w) { w.setImageClip(Rect(2, 3, 4, 5)); },
         {"glyphs[1] x1 10 20 32 32 #ffffffff o1 c0 0 0 0 d0", "texels 2,3-5,7"}},
        {"in its own rect",
         {12, 12},
         [](UIWidget& w) { w.setImageRect(Rect(4, 6, 8, 9)); },
         {"glyphs[1] x1 14 26 8 9 #ffffffff o1 c0 0 0 0 d0", "texels 0,0-11,11"}},
        // An invalid image rect moves the widget's rect by its top-left corner.
        {"offset",
         {12, 12},
         [](UIWidget& w) { w.setImageOffsetX(3); },
         {"glyphs[1] x1 13 20 32 32 #ffffffff o1 c0 0 0 0 d0", "texels 0,0-11,11"}},
        {"repeated: 3 by 3 tiles, the last ones cut",
         {12, 12},
         [](UIWidget& w) { w.setImageRepeated(true); },
         {"glyphs[9] x1 10 20 32 32 #ffffffff o1 c0 0 0 0 d0", "texels 0,0-11,11"}},
        // 36 centre tiles, 6 along each edge, 4 corners.
        {"nine-slice",
         {12, 12},
         [](UIWidget& w) { w.setImageBorder(4); },
         {"glyphs[64] x1 10 20 32 32 #ffffffff o1 c0 0 0 0 d0", "texels 0,0-11,11"}},
        {"tinted in its draw order",
         {12, 12},
         [](UIWidget& w) {
             w.setImageColor(Color::red);
             // An order of 9 is recorded as 4, so larger values are brought down and not passed
             // on.
             w.setImageDrawOrder(9);
         },
         {"glyphs[1] x1 10 20 32 32 #ff0000ff o1 c0 0 0 0 d4", "texels 0,0-11,11"}},
        {"fixed ratio in a square: columns 16 to 47",
         {64, 32},
         [](UIWidget& w) { w.setImageFixedRatio(true); },
         {"glyphs[1] x1 10 20 32 32 #ffffffff o1 c0 0 0 0 d0", "texels 16,0-47,31"}},
        {"fixed ratio in 128x32: rows 8 to 23",
         {64, 32},
         [](UIWidget& w) {
             // A fixed ratio cuts the image instead of distorting it. For a target of 128x32, four
             // times as wide as high, all 64 columns are used with 64 / 4 = 16 rows, centred from
             // (32 - 16) / 2 = 8. In the square above, 32 of the 64 columns remain, from 16.
             w.setImageFixedRatio(true);
             // The image size is independent of the widget's: the quad is 128 wide although the
             // widget has 32.
             w.setImageSize({128, 32});
         },
         {"glyphs[1] x1 10 20 128 32 #ffffffff o1 c0 0 0 0 d0", "texels 0,8-63,23"}},
    };
    for (const Case& c : cases) {
        const auto widget = imaged(Rect(10, 20, 32, 32), c.image);
        c.setUp(*widget);
        EXPECT_EQ(draw(widget), c.expected) << c.what;
    }
}

TEST_F(WidgetImage, ATextEditDrawsItsImageOverItsBorder)
{
    const auto edit = make<UITextEdit>(root());
    edit->setRect(Rect(10, 20, 32, 32));
    // The border gives the "fill" lines that must come before the image for the image to cover it.
    edit->setBorderWidth(1);
    edit->setBorderColor(Color::red);
    edit->setImageSource(imageFile({12, 12}));
    const Lines lines = draw(edit);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "texels 0,0-11,11");
    const auto image = std::find(lines.begin(), lines.end(), "glyphs[1] x1 10 20 32 32 #ffffffff o1 c0 0 0 0 d0");
    // The check must stop here if the image line is missing, because the iterator bounds the
    // search below: at the end of the list, a fill after the image would pass as well.
    ASSERT_NE(image, lines.end()) << fmt::format("{}", fmt::join(lines, "\n"));
    EXPECT_TRUE(std::any_of(lines.begin(), image, [](const std::string& line) { return line.starts_with("fill"); }))
        << "the border comes first";
}

TEST_F(WidgetImage, KeptQuadsAreRebuiltForANewTextureOrRect)
{
    const auto widget = imaged(Rect(0, 0, 32, 32), {12, 12});
    // The first draw builds the quads for the 12x12 texture. The following ones would show its
    // texels again if the quads were kept after the texture changed.
    EXPECT_EQ(draw(widget).back(), "texels 0,0-11,11");
    widget->setImageSource(imageFile({4, 2}));
    EXPECT_EQ(draw(widget).back(), "texels 0,0-3,1");
    widget->setImageRepeated(true);
    // A rect of 8x2 holds two tiles of the 4x2 image side by side.
    widget->setRect(Rect(0, 0, 8, 2));
    EXPECT_EQ(draw(widget).front(), "glyphs[2] x1 0 0 8 2 #ffffffff o1 c0 0 0 0 d0");
}

// Once the texture's pixels are in the interface atlas the quads address them there, and back in the texture
// when it leaves the atlas.
TEST_F(WidgetImage, AnImageInTheAtlasIsAddressedInItsLayer)
{
    // The draw pools are started for this test alone and terminated at its end.
    g_drawPool.init();
    const auto widget = imaged(Rect(0, 0, 32, 32), {12, 12});
    const auto layer = std::make_shared<Texture>(Size(256, 256));
    AtlasRegion region;
    // The 12x12 pixels sit at 100, 50 in the layer, so the texels expected there are
    // 100,50-111,61.
    placeInLayer(region, *layer, Point(100, 50));
    region.ready.store(true);
    const auto texelsInPool = [&] {
        std::string texels;
        // The draw runs inside the foreground pool. The callback has finished when preDraw()
        // returns, which is why it can fill a local by reference.
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { texels = draw(widget).back(); });
        return texels;
    };
    EXPECT_EQ(texelsInPool(), "texels 0,0-11,11");
    // The region is a local handed over by address, so it has to be detached again before the test
    // returns. Nothing else about the widget changes, so the quads must notice the region by
    // themselves.
    widget->getImageTexture()->setAtlasRegion(1, &region);
    EXPECT_EQ(texelsInPool(), "texels 100,50-111,61");
    widget->getImageTexture()->setAtlasRegion(1, nullptr);
    EXPECT_EQ(texelsInPool(), "texels 0,0-11,11");
    g_drawPool.terminate();
}

TEST_F(WidgetImage, AnImageOfItsOwnAnimationStepsThroughItsFrames)
{
    const std::string apng = base64Of(apngOf({0xff0000ff, 0xff00ff00}, 100, 0));
    const auto widget = make(root());
    widget->setRect(Rect(0, 0, 4, 4));
    widget->setImageIndividualAnimation(true);
    // The second argument says that the text is the Base64 data itself and not a file name.
    widget->setImageSource(apng, true);
    const auto animated = std::dynamic_pointer_cast<AnimatedTexture>(widget->getImageTexture());
    ASSERT_TRUE(animated);
    ASSERT_EQ(animated->getFrameCount(), 2u);
    // Draws once and tells which frame's texture was used, 0 or 1. The answer is -1 when it was
    // neither, for instance the animated texture itself.
    const auto frameDrawn = [&] {
        draw(widget);
        const auto& frames = animated->getFrames();
        return m_recorder.lastTexture == frames[0] ? 0 : m_recorder.lastTexture == frames[1] ? 1 : -1;
    };
    EXPECT_EQ(frameDrawn(), 0);
    // A frame lasts 100 ms: at 99 the first is still shown, at 100 the second, and at 200 the two
    // frames start over.
    advance(99);
    EXPECT_EQ(frameDrawn(), 0);
    advance(1);
    EXPECT_EQ(frameDrawn(), 1);
    advance(100);
    EXPECT_EQ(frameDrawn(), 0);
    advance(100);
    EXPECT_EQ(frameDrawn(), 1);
    // Setting the image again starts the animation over.
    widget->setImageSource(apng, true);
    // The texture is fetched again because setting the image may have replaced the object. The
    // second frame was showing just before, so seeing the first one proves the restart.
    const auto restarted = std::static_pointer_cast<AnimatedTexture>(widget->getImageTexture());
    draw(widget);
    EXPECT_EQ(m_recorder.lastTexture, restarted->getFrames()[0]);

    // Without its own animation the widget draws the texture, which shows the shared frame.
    widget->setImageIndividualAnimation(false);
    draw(widget);
    EXPECT_EQ(m_recorder.lastTexture, widget->getImageTexture());
}

TEST_F(WidgetImage, SettingASharedAnimationStartsItOver)
{
    // With a delay of 0 each update may step on, so the test needs no clock.
    work("images/blink.png", apngOf({0xff0000ff, 0xff00ff00}, 0, 0));
    const auto widget = make(root());
    widget->setImageSource("/images/blink.png");
    const auto animated = std::dynamic_pointer_cast<AnimatedTexture>(widget->getImageTexture());
    ASSERT_TRUE(animated);
    animated->create();
    animated->update(); // takes the first frame's name
    animated->update();
    ASSERT_EQ(animated->getCurrentFrameIndex(), 1u);
    // The same path answers with the same texture object, so the restart applies to every widget
    // that shows it.
    widget->setImageSource("/images/blink.png");
    EXPECT_EQ(widget->getImageTexture(), animated);
    EXPECT_EQ(animated->getCurrentFrameIndex(), 0u);
}

TEST_F(WidgetImage, ScriptsSetAndReadTheImage)
{
    const auto widget = make(root());
    expose("w", widget);
    run(fmt::format("w:setImageSource('{}')", imageFile({12, 12})));
    run("w:setImageRect({x = 2, y = 3, width = 10, height = 10})");
    // This moves the left edge alone. The right one stays at 2 + 10 - 1 = 11, so the width shrinks
    // to 11 - 5 + 1 = 7.
    run("w:setImageOffsetX(5)");
    EXPECT_EQ(eval("w:getImageOffsetX() .. ',' .. w:getImageWidth()"), "5,7");
    // Setting both offsets together moves the whole rect instead: the width stays 7 and the height
    // 10.
    run("w:setImageOffset({x = 1, y = 1})");
    EXPECT_EQ(eval("w:getImageOffsetY() .. ',' .. w:getImageHeight() .. ',' .. w:getImageWidth()"), "1,10,7");
    // The later call wins: the common border of 2 overwrites the left 3, and the top 6 then
    // overwrites its 2.
    run("w:setImageBorderLeft(3) w:setImageBorder(2) w:setImageBorderTop(6)");
    EXPECT_EQ(eval("w:getImageBorderTop() .. w:getImageBorderRight() .. w:getImageBorderLeft()"), "622");
    EXPECT_EQ(eval("w:getImageSource() .. ' ' .. w:getImageTextureWidth() .. 'x' .. w:getImageTextureHeight()"),
              imageFile({12, 12}) + " 12x12");
    run("w:setImageSource('')");
    EXPECT_EQ(eval("w:getImageSource() .. w:getImageTextureWidth()"), "0");
}

} // namespace
