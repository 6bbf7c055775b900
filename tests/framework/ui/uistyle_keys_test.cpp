/*
 * Checks how the text after each style key is converted and where it lands in the widget. Most
 * tests are tables: a row is turned into a declared style, a fresh widget is created from it, and
 * a small function reads one property back as text. The table runner also demands an empty log, so
 * rows with an unusable value document a silent fallback, while conversions that raise an error
 * have tests of their own. Textures are not loaded: a hook notes the requested paths. Enum values
 * are compared as numbers.
 */
#include "framework/html/htmlnode.h"
#include "framework/ui/layouts/uiboxlayout.h"
#include "framework/ui/layouts/uigridlayout.h"
#include "framework/ui/layouts/uilayout.h"
#include "support/streamed.h"
#include "uistyletesting.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;

// The order is that of CSS: top, right, bottom, left. Flags come out as 0 or 1.
template <typename T> std::string sides(const BoxEdges<T>& edges)
{
    return fmt::format("{} {} {} {}", streamed(edges.top), streamed(edges.right), streamed(edges.bottom),
                       streamed(edges.left));
}

// The unit is printed as its enum number, so "50%" reads "4:50" and "20px" reads "2:20".
std::string cssLength(const HtmlSize& size)
{
    return fmt::format("{}:{}", static_cast<int>(size.unit), size.value);
}

// The basis has a unit enum of its own: here "50%" reads "2:50" and "12px" reads "1:12", so these
// texts cannot be compared with those of cssLength.
std::string flexBasis(const FlexBasis& basis)
{
    return fmt::format("{}:{}", static_cast<int>(basis.unit), basis.value);
}

// One row: the attributes of a style (one "key: value" to a line), what the test reads of the widget styled by
// it, and what it should read.
struct KeyCase
{
    std::string attributes;
    // Returning text lets one table hold rows about colours, sizes and flags alike.
    std::function<std::string(const UIWidget&)> read;
    std::string expected;
};

class StyleKeys : public StyleTest
{
protected:
    void SetUp() override
    {
        StyleTest::SetUp();
        // The current hooks are copied and only the texture one is replaced, so those the base
        // fixture has set keep working. That is why the base SetUp runs first.
        UIManager::Hooks hooks = g_ui.hooks();
        // The null texture spares the tests real image files; the path that was asked for is what
        // they check.
        hooks.getTexture = [this](const std::string& file) {
            m_textures.push_back(file);
            return TexturePtr();
        };
        g_ui.setHooks(std::move(hooks));
    }

    // A widget of a style with the attributes, declared in "/styles/test.mwui"; queued work has run.
    UIWidgetPtr keyed(const std::string& attributes)
    {
        std::string text = "Keyed < UIWidget\n  focusable: false\n";
        for (const std::string& line : stdext::split(attributes, "\n"))
            text += "  " + line + "\n";
        // The style is declared again under the same name on each call, so the widget must be
        // created after it.
        declare(text);
        const UIWidgetPtr widget = g_ui.createWidget("Keyed", root());
        poll();
        return widget;
    }

    void check(const std::vector<KeyCase>& cases)
    {
        for (const auto& [attributes, read, expected] : cases) {
            UIWidgetPtr widget;
            // The log is captured around the creation because the attributes are applied there.
            const std::string log = capturingLog([&] { widget = keyed(attributes); });
            ASSERT_TRUE(widget) << attributes;
            EXPECT_EQ(read(*widget), expected) << attributes;
            EXPECT_EQ(log, "") << attributes;
            widget->destroy();
        }
    }

    // The paths in the order in which they were requested.
    std::vector<std::string> m_textures;
};

TEST_F(StyleKeys, DrawOrdersKeepTheirLowByteUpToTheLastOrder)
{
    const auto background = [](const UIWidget& w) { return streamed(int(w.getBackgroundDrawOrder())); };
    // The number is cut to its low byte and then limited to 4, the last order. So 260 leaves 4 and
    // 256 leaves 0, while -1 becomes 255 and is limited to 4, just as 7 is.
    check({
        {"background-draw-order: 2", background, "2"},
        {"background-draw-order: 7", background, "4"},
        {"background-draw-order: -1", background, "4"},
        {"background-draw-order: 260", background, "4"},
        {"background-draw-order: 256", background, "0"},
        {"border-draw-order: 1", [](const UIWidget& w) { return streamed(int(w.getBorderDrawOrder())); }, "1"},
        {"icon-draw-order: 3", [](const UIWidget& w) { return streamed(int(w.getIconDrawOrder())); }, "3"},
        {"image-draw-order: 9", [](const UIWidget& w) { return streamed(int(w.getImageDrawOrder())); }, "4"},
        {"text-draw-order: 1", [](const UIWidget& w) { return streamed(int(w.getTextDrawOrder())); }, "1"},
    });
}

TEST_F(StyleKeys, PositionAndSize)
{
    // Keys apply in the order they are written, so "rect" gives a start and the following key
    // shows which part of it changes.
    const auto rect = [](const UIWidget& w) { return streamed(w.getRect()); };
    // A limit that was not set reads as -1.
    const auto minSize = [](const UIWidget& w) { return streamed(w.getMinSize()); };
    // Fractions are rounded to the nearest whole number with halves going away from zero: 10.5
    // gives 11 and -3.5 gives -4. Text that is no number gives 0 for a limit and no error. A
    // percentage does not resolve here: it is kept as a CSS length.
    check({
        {"rect: 1 2 30 40", rect, "1 2 30 40"},
        {"rect: 1 2 30 40\nx: 5", rect, "5 2 30 40"},
        {"rect: 1 2 30 40\ny: 7", rect, "1 7 30 40"},
        {"rect: 1 2 30 40\npos: 3 4", rect, "3 4 30 40"},
        {"rect: 1 2 30 40\nsize: 20 10", rect, "1 2 20 10"},
        {"rect: 1 2 30 40\nwidth: 120", rect, "1 2 120 40"},
        {"rect: 1 2 30 40\nheight: 15px", rect, "1 2 30 15"},
        {"width: 50%", [](const UIWidget& w) { return cssLength(w.getCssWidth()); }, "4:50"},
        {"min-width: 10px", minSize, "10 -1"},
        {"min-width: 10.5", minSize, "11 -1"},
        {"min-width: -3.5", minSize, "-4 -1"},
        {"min-width: abc", minSize, "0 -1"},
        {"min-height: 6", minSize, "-1 6"},
        {"max-width: 20\nmax-height: 8", [](const UIWidget& w) { return streamed(w.getMaxSize()); }, "20 8"},
        // A new limit applies to the current rect at once.
        {"rect: 0 0 10 10\nmin-width: 30", rect, "0 0 30 10"},
        {"rect: 0 0 10 10\nmax-height: 4", rect, "0 0 10 4"},
        {"min-size: 5 6", minSize, "5 6"},
        {"max-size: 50 60", [](const UIWidget& w) { return streamed(w.getMaxSize()); }, "50 60"},
        {"fixed-size: true", [](const UIWidget& w) { return streamed(w.isFixedSize()); }, "1"},
    });
}

TEST_F(StyleKeys, ColourBackgroundAndIcon)
{
    // An axis offset keeps the far edge where it is: with x going from 10 to 4 the right side
    // stays, so the width grows from 20 to 26; y from 10 to 5 makes the height 25.
    const auto background = [](const UIWidget& w) { return streamed(w.getBackgroundRect()); };
    const auto iconRect = [](const UIWidget& w) { return streamed(w.getIconRect()); };
    const auto iconOffset = [](const UIWidget& w) { return streamed(w.getIconOffset()); };
    // "~" is a null value and gives the default white. Alignments are accepted as separate words
    // or joined, in upper or lower case, and read as combined flags; an unknown word such as
    // "middle" gives 0.
    check({
        {"color: red", [](const UIWidget& w) { return streamed(w.getColor()); }, "#ff0000ff"},
        {"color: ~", [](const UIWidget& w) { return streamed(w.getColor()); }, "#ffffffff"},
        {"background: red", [](const UIWidget& w) { return streamed(w.getBackgroundColor()); }, "#ff0000ff"},
        {"background-color: #00ff0080", [](const UIWidget& w) { return streamed(w.getBackgroundColor()); },
         "#00ff0080"},
        {"background-rect: 10 10 20 20", background, "10 10 20 20"},
        // One axis moves only its near edge; the point moves the whole rectangle.
        {"background-rect: 10 10 20 20\nbackground-offset-x: 4", background, "4 10 26 20"},
        {"background-rect: 10 10 20 20\nbackground-offset-y: 5", background, "10 5 20 25"},
        {"background-rect: 10 10 20 20\nbackground-offset: 0 1", background, "0 1 20 20"},
        {"background-rect: 10 10 20 20\nbackground-width: 5", background, "10 10 5 20"},
        {"background-rect: 10 10 20 20\nbackground-height: 6", background, "10 10 20 6"},
        {"background-rect: 10 10 20 20\nbackground-size: 3 4", background, "10 10 3 4"},
        {"icon-color: blue", [](const UIWidget& w) { return streamed(w.getIconColor()); }, "#0000ffff"},
        {"icon-rect: 1 2 3 4", iconRect, "1 2 3 4"},
        // The offset moves the icon after its rect placed it: it leaves the rect as it is.
        {"icon-rect: 1 2 3 4\nicon-offset-x: 7", iconRect, "1 2 3 4"},
        {"icon-offset-x: 7", iconOffset, "7 0"},
        {"icon-offset-y: 8", iconOffset, "0 8"},
        {"icon-offset: 5 6", iconOffset, "5 6"},
        {"icon-rect: 1 2 3 4\nicon-width: 9", iconRect, "1 2 9 4"},
        {"icon-rect: 1 2 3 4\nicon-height: 9", iconRect, "1 2 3 9"},
        {"icon-size: 4 5", [](const UIWidget& w) { return streamed(w.getIconSize()); }, "4 5"},
        {"icon-clip: 0 0 8 8", [](const UIWidget& w) { return streamed(w.getIconClip()); }, "0 0 8 8"},
        {"icon-align: top left", [](const UIWidget& w) { return streamed(int(w.getIconAlign())); }, "5"},
        {"icon-align: Center", [](const UIWidget& w) { return streamed(int(w.getIconAlign())); }, "48"},
        {"icon-align: BottomRight", [](const UIWidget& w) { return streamed(int(w.getIconAlign())); }, "10"},
        {"icon-align: middle", [](const UIWidget& w) { return streamed(int(w.getIconAlign())); }, "0"},
    });
}

TEST_F(StyleKeys, AnIconFileIsTakenFromTheStyleDocumentsFolder)
{
    // The style is declared in "/styles/test.mwui", so a relative path is put behind "/styles/".
    // An absolute path is left alone, and ".." is passed on without being resolved.
    keyed("icon: images/star.png");
    keyed("icon-source: /icons/moon.png");
    keyed("icon: ../up.png");
    EXPECT_EQ(m_textures,
              (std::vector<std::string>{"/styles/images/star.png", "/icons/moon.png", "/styles/../up.png"}));
}

TEST_F(StyleKeys, AppearanceAndBehaviour)
{
    // Words are not compared alike. "visibility" shows the widget only for exactly "visible", so
    // "Visible" hides it, while "auto-focus" ignores case and surrounding blanks. "events" adds up
    // flags, 1 for clicks and 2 for hovering, and skips unknown words. "pointer-events" sets the
    // same property as "phantom", and the later of the two wins.
    check({
        {"opacity: 0.25", [](const UIWidget& w) { return streamed(w.getOpacity()); }, "0.25"},
        {"rotation: 45.5", [](const UIWidget& w) { return streamed(w.getRotation()); }, "45.5"},
        {"enabled: false", [](const UIWidget& w) { return streamed(w.isDisabled()); }, "1"},
        {"visible: false", [](const UIWidget& w) { return streamed(w.isHidden()); }, "1"},
        {"visibility: hidden", [](const UIWidget& w) { return streamed(w.isHidden()); }, "1"},
        {"visibility: Visible", [](const UIWidget& w) { return streamed(w.isHidden()); }, "1"},
        {"visibility: visible", [](const UIWidget& w) { return streamed(w.isHidden()); }, "0"},
        {"checked: true", [](const UIWidget& w) { return streamed(w.isChecked()); }, "1"},
        {"draggable: true", [](const UIWidget& w) { return streamed(w.isDraggable()); }, "1"},
        {"on: true", [](const UIWidget& w) { return streamed(w.isOn()); }, "1"},
        {"focusable: true", [](const UIWidget& w) { return streamed(w.isFocusable()); }, "1"},
        {"auto-focus: first", [](const UIWidget& w) { return streamed(int(w.getAutoFocusPolicy())); }, "1"},
        {"auto-focus:  LAST ", [](const UIWidget& w) { return streamed(int(w.getAutoFocusPolicy())); }, "2"},
        {"auto-focus: none", [](const UIWidget& w) { return streamed(int(w.getAutoFocusPolicy())); }, "0"},
        {"phantom: true", [](const UIWidget& w) { return streamed(w.isPhantom()); }, "1"},
        {"pointer-events: none", [](const UIWidget& w) { return streamed(w.isPhantom()); }, "1"},
        {"phantom: true\npointer-events: auto", [](const UIWidget& w) { return streamed(w.isPhantom()); }, "0"},
        {"clipping: true", [](const UIWidget& w) { return streamed(w.isClipping()); }, "1"},
        {"events: text-click text-hover", [](const UIWidget& w) { return streamed(int(w.getEventListeners())); }, "3"},
        {"events: text-hover bogus", [](const UIWidget& w) { return streamed(int(w.getEventListeners())); }, "2"},
    });
}

// The passes read these tags besides their keys: each works in a style that holds no key of its pass.
TEST_F(StyleKeys, TagsThePassesReadBesideTheirKeysWorkWithoutAnyKeyOfThePass)
{
    const auto smooth = [](const UIWidget& w) { return streamed(w.isImageSmooth()); };
    check({
        {"image-smooth: true", smooth, "1"},
        {"image-smooth: false", smooth, "0"},
        {"&answer: 6 * 7", [](const UIWidget& w) {
             // The field is pushed onto the Lua stack, and popString takes it off again, which
             // leaves the stack as it was for the next row.
             w.luaGetField("answer");
             return g_lua.popString();
         }, "42"},
    });
}

TEST_F(StyleKeys, Borders)
{
    // One side's colour is enough here because the shorthand colours the sides alike; the rows
    // that set them apart use the reader below.
    const auto border = [](const UIWidget& w) {
        return fmt::format("{} {} {} {} {}", w.getBorderTopWidth(), w.getBorderRightWidth(), w.getBorderBottomWidth(),
                           w.getBorderLeftWidth(), streamed(w.getBorderTopColor()));
    };
    const auto colours = [](const UIWidget& w) {
        return fmt::format("{} {} {} {}", streamed(w.getBorderTopColor()), streamed(w.getBorderRightColor()),
                           streamed(w.getBorderBottomColor()), streamed(w.getBorderLeftColor()));
    };
    // The shorthand takes its words in any order and uses the first width and the first colour, so
    // "red 2 blue 5" is 2 wide and red. "thin" is 1 and "thick" 3, and words such as "solid"
    // change nothing. "none" and "hidden" also wipe a width and colour set before. Without a
    // colour the border is opaque black. Side keys are accepted in both spellings,
    // "border-width-top" and "border-top-width".
    check({
        {"border: 1px red", border, "1 1 1 1 #ff0000ff"},
        {"border: solid red thick", border, "3 3 3 3 #ff0000ff"},
        {"border: thin dashed #00ff00", border, "1 1 1 1 #00ff00ff"},
        {"border: red 2 blue 5", border, "2 2 2 2 #ff0000ff"},
        {"border-width: 4\nborder-color: red\nborder: none", border, "0 0 0 0 #00000000"},
        {"border: HIDDEN", border, "0 0 0 0 #00000000"},
        {"border-width: 2px", border, "2 2 2 2 #000000ff"},
        {"border-width-top: 3\nborder-right-width: 4\nborder-width-bottom: 5\nborder-left-width: 6", border,
         "3 4 5 6 #000000ff"},
        {"border-top-width: 3\nborder-width-right: 4\nborder-bottom-width: 5\nborder-width-left: 6", border,
         "3 4 5 6 #000000ff"},
        {"border-color: blue", colours, "#0000ffff #0000ffff #0000ffff #0000ffff"},
        {"border-color-top: red\nborder-color-right: blue\nborder-color-bottom: white\nborder-color-left: #00ff00",
         colours, "#ff0000ff #0000ffff #ffffffff #00ff00ff"},
    });
}

TEST_F(StyleKeys, MarginsAndPaddings)
{
    // Numbers and "auto" flags are kept apart, so both are printed: the four margins, then the
    // four flags in the same order.
    const auto margin = [](const UIWidget& w) {
        return fmt::format("{} auto {}", sides(w.getMargin()), sides(w.getMarginAuto()));
    };
    const auto padding = [](const UIWidget& w) { return sides(w.getPadding()); };
    // An "auto" side has the flag 1 and a margin of 0, and a later number clears the flag. Two
    // values mean vertical and horizontal, three mean top, both sides and bottom. A fifth value is
    // ignored for "margin", but makes "padding" drop the whole line and leave zeros. Halves round
    // up here: 2.5 gives 3 and 4.5 gives 5.
    check({
        {"margin-top: 4\nmargin-right: 3px\nmargin-bottom: 2.5\nmargin-left: -1", margin, "4 3 3 -1 auto 0 0 0 0"},
        {"margin: 7\nmargin-top: auto", margin, "0 7 7 7 auto 1 0 0 0"},
        {"margin-bottom:  Auto ", margin, "0 0 0 0 auto 0 0 1 0"},
        {"margin-left: auto\nmargin-right: auto", margin, "0 0 0 0 auto 0 1 0 1"},
        // Left and right read "auto" only as written.
        {"margin-right: AUTO", margin, "0 0 0 0 auto 0 0 0 0"},
        {"margin: 5", margin, "5 5 5 5 auto 0 0 0 0"},
        {"margin: 5 auto", margin, "5 0 5 0 auto 0 1 0 1"},
        {"margin: 1 2 3", margin, "1 2 3 2 auto 0 0 0 0"},
        {"margin: 1 2 3 4 5", margin, "1 2 3 4 auto 0 0 0 0"},
        {"margin-top: auto\nmargin: 6", margin, "6 6 6 6 auto 0 0 0 0"},
        {"padding: 7", padding, "7 7 7 7"},
        {"padding: 1 2", padding, "1 2 1 2"},
        {"padding: 1 2 3", padding, "1 2 3 2"},
        {"padding: 1 2 3 4", padding, "1 2 3 4"},
        {"padding: 1 2 3 4 5", padding, "0 0 0 0"},
        {"padding-top: 1\npadding-right: 2px\npadding-bottom: 3\npadding-left: 4.5", padding, "1 2 3 5"},
    });
}

TEST_F(StyleKeys, BoxModel)
{
    // The offsets keep their units: nothing is resolved against a parent, and "auto" reads "0:0".
    const auto offsets = [](const UIWidget& w) {
        const auto& o = w.getPositionOffsets();
        return fmt::format("{} {} {} {}", cssLength(o.top), cssLength(o.right), cssLength(o.bottom), cssLength(o.left));
    };
    const auto display = [](const UIWidget& w) { return streamed(int(w.getDisplay())); };
    // Clipping is printed along with the overflow because the key sets both: "hidden", "scroll"
    // and "clip" turn clipping on, "auto" does not, and "visible" turns it off even after
    // "clipping: true".
    const auto overflow = [](const UIWidget& w) { return fmt::format("{} {}", int(w.getOverflow()), w.isClipping()); };
    // Keys differ in how strictly they read a word. "display", "overflow", "position" and "float"
    // ignore case, so "Left" floats. "clear" and "justify-items" want lower case, and "Left" or
    // "Center" leaves them at 0. "display: none" hides the widget as well.
    check({
        {"top: 10PX \nright: 50%\nbottom: 2em\nleft: auto", offsets, "2:10 4:50 3:2 0:0"},
        {"display: FLEX", display, "4"},
        {"display: inline-grid", display, "7"},
        {"display: none", [](const UIWidget& w) { return fmt::format("{} {}", int(w.getDisplay()), w.isHidden()); },
         "0 true"},
        {"overflow: scroll", overflow, "2 true"},
        {"overflow: auto", overflow, "3 false"},
        {"overflow: HIDDEN", overflow, "1 true"},
        {"overflow: clip", overflow, "4 true"},
        {"clipping: true\noverflow: visible", overflow, "0 false"},
        {"position: absolute", [](const UIWidget& w) { return streamed(int(w.getPositionType())); }, "1"},
        {"position: Relative", [](const UIWidget& w) { return streamed(int(w.getPositionType())); }, "2"},
        {"position: fixed", [](const UIWidget& w) { return streamed(int(w.getPositionType())); }, "0"},
        // An absolute widget's automatic width waits for its content.
        {"display: block\nwidth: auto\nposition: absolute",
         [](const UIWidget& w) { return cssLength(w.getCssWidth()); }, "1:0"},
        {"float: Left", [](const UIWidget& w) { return streamed(int(w.getFloatType())); }, "1"},
        {"float: inline-end", [](const UIWidget& w) { return streamed(int(w.getFloatType())); }, "4"},
        {"clear: Left", [](const UIWidget& w) { return streamed(int(w.getClearType())); }, "0"},
        {"clear: both", [](const UIWidget& w) { return streamed(int(w.getClearType())); }, "3"},
        {"justify-items: Center", [](const UIWidget& w) { return streamed(int(w.getJustifyItems())); }, "0"},
        {"justify-items: center", [](const UIWidget& w) { return streamed(int(w.getJustifyItems())); }, "1"},
        {"justify-items: flex-end", [](const UIWidget& w) { return streamed(int(w.getJustifyItems())); }, "3"},
        {"justify-items: start", [](const UIWidget& w) { return streamed(int(w.getJustifyItems())); }, "2"},
        {"line-height: 20px", [](const UIWidget& w) { return cssLength(w.getLineHeight()); }, "2:20"},
    });
}

TEST_F(StyleKeys, FlexibleBox)
{
    const auto flow = [](const UIWidget& w) {
        return fmt::format("{} {}", int(w.getFlexDirection()), int(w.getFlexWrap()));
    };
    const auto gaps = [](const UIWidget& w) { return fmt::format("{} {}", w.getRowGap(), w.getColumnGap()); };
    // Growth, shrinking and basis are read together because the shorthand "flex" sets the three at
    // once, including those it does not name.
    const auto item = [](const UIWidget& w) {
        return fmt::format("{} {} {}", w.getFlexGrow(), w.getFlexShrink(), flexBasis(w.getFlexBasis()));
    };
    const auto basis = [](const UIWidget& w) { return flexBasis(w.getFlexBasis()); };
    // "flex: 1" means grow 1, shrink 1 and a basis of zero pixels, while "flex: 1 auto" keeps the
    // automatic basis "0:0" and "none" sets both factors to 0. Negative gaps and factors become 0.
    // A basis in "em" falls back to automatic. "flex-flow" takes direction and wrapping in either
    // order, and an unknown word there leaves both as they were, whereas "flex-direction" falls
    // back to 0.
    check({
        {"flex-direction: column", flow, "2 0"},
        {"flex-direction: ROW-REVERSE", flow, "1 0"},
        {"flex-direction: sideways", flow, "0 0"},
        {"flex-wrap: wrap", flow, "0 1"},
        {"flex-flow: column wrap", flow, "2 1"},
        {"flex-flow: wrap-reverse column-reverse", flow, "3 2"},
        {"flex-direction: column\nflex-wrap: wrap\nflex-flow: sideways", flow, "2 1"},
        {"justify-content: space-between", [](const UIWidget& w) { return streamed(int(w.getJustifyContent())); }, "3"},
        {"justify-content: right", [](const UIWidget& w) { return streamed(int(w.getJustifyContent())); }, "1"},
        {"align-items: baseline", [](const UIWidget& w) { return streamed(int(w.getAlignItems())); }, "4"},
        {"align-content: space-evenly", [](const UIWidget& w) { return streamed(int(w.getAlignContent())); }, "6"},
        {"align-self: auto", [](const UIWidget& w) { return streamed(int(w.getAlignSelf())); }, "0"},
        {"align-self: bogus", [](const UIWidget& w) { return streamed(int(w.getAlignSelf())); }, "1"},
        {"gap: 8px", gaps, "8 8"},
        {"row-gap: 8\ngap: Normal", gaps, "0 0"},
        {"gap: -5", gaps, "0 0"},
        {"row-gap: 4\ncolumn-gap: 3px", gaps, "4 3"},
        {"flex: 1", item, "1 1 1:0"},
        {"flex: 2 3 10%", item, "2 3 2:10"},
        {"flex: 1 auto", item, "1 1 0:0"},
        {"flex: none", item, "0 0 0:0"},
        {"flex-grow: -1", item, "0 1 0:0"},
        {"flex-grow: 2.5\nflex-shrink: 0", item, "2.5 0 0:0"},
        {"flex-basis: 50%", basis, "2:50"},
        {"flex-basis: 12px", basis, "1:12"},
        {"flex-basis: 12", basis, "1:12"},
        {"flex-basis: 12em", basis, "0:0"},
        {"flex-basis: content", basis, "3:0"},
        {"order: -1", [](const UIWidget& w) { return streamed(w.getOrder()); }, "-1"},
    });
}

TEST_F(StyleKeys, AValueThatDoesNotFitItsKeyStopsTheReaderWithTheReason)
{
    struct Case
    {
        std::string attribute;
        std::string error; // empty: no failure
    };
    // Booleans are "true" or "false", so "yes" fails. Points, sizes and rectangles need their full
    // count of numbers. The border shorthand needs a width and a colour, and a line style makes up
    // for neither. "Table-Row" is the row that must pass: it shows that the display check ignores
    // case.
    for (const auto& [attribute, error] : std::vector<Case>{
             {"color: nocolor", "failed to cast node value 'nocolor' to type 'Color'"},
             {"opacity: much", "failed to cast node value 'much' to type 'float'"},
             {"enabled: yes", "failed to cast node value 'yes' to type 'bool'"},
             {"size: 1", "failed to cast node value '1' to type"},
             {"rect: 1 2 3", "failed to cast node value '1 2 3' to type"},
             {"border: red", "border param must include width and color"},
             {"border: 2px", "border param must include width and color"},
             {"border: solid", "border param must include width and color"},
             {"display: flexbox", "Invalid display value 'flexbox'"},
             {"display: Table-Row", ""},
             {"flex-grow: lots", "failed to cast node value 'lots' to type 'float'"},
             {"order: first", "failed to cast node value 'first' to type 'int'"},
         }) {
        // The attribute before the failing one stays applied, the one after it is not applied.
        UIWidgetPtr widget;
        // The attribute stands between two witnesses: the rotation tells that the reader got as
        // far as the attribute, "phantom" whether it went on past it.
        const std::string log = capturingLog([&] { widget = keyed("rotation: 30\n" + attribute + "\nphantom: true"); });
        ASSERT_TRUE(widget) << attribute;
        EXPECT_FLOAT_EQ(widget->getRotation(), 30.0f) << attribute;
        EXPECT_EQ(widget->isPhantom(), error.empty()) << attribute;
        if (error.empty()) {
            EXPECT_EQ(log, "") << attribute;
        } else {
            // The message is matched only up to the quote, because the id of the widget is not set
            // by this test.
            EXPECT_THAT(log, HasSubstr("failed to apply style to widget '")) << attribute;
            EXPECT_THAT(log, HasSubstr(error)) << attribute;
        }
        widget->destroy();
    }
}

TEST_F(StyleKeys, ALuaFieldThatFailsStopsTheReaderBeforeEveryAttribute)
{
    // The first text is an unfinished expression, the second a function body with an "end" too
    // many, so both fail when Lua compiles them.
    for (const std::string field : {"&value: 1 +", "@onThing: end end"}) {
        UIWidgetPtr widget;
        const std::string log = capturingLog([&] { widget = keyed("rotation: 30\n" + field); });
        ASSERT_TRUE(widget) << field;
        // Lua fields are handled ahead of the attributes, so even the rotation written above the
        // failing line is not applied.
        EXPECT_FLOAT_EQ(widget->getRotation(), 0.0f) << field;
        EXPECT_THAT(log, HasSubstr("failed to apply style to widget '")) << field;
        EXPECT_THAT(log, HasSubstr("/styles/test.mwui:4: [")) << field;
        widget->destroy();
    }
}

std::string layoutKind(const UIWidget& widget)
{
    // The layout may be missing, so the pointer is tested before the kind is asked. The function
    // has the shape of a reader and goes straight into the tables.
    const UILayoutPtr& layout = widget.getLayout();
    if (!layout) return "none";
    if (layout->isUIHorizontalLayout()) return "horizontal";
    if (layout->isUIVerticalLayout()) return "vertical";
    if (layout->isUIGridLayout()) return "grid";
    if (layout->isUIAnchorLayout()) return "anchor";
    return "other";
}

TEST_F(StyleKeys, TheLayoutKeyNamesTheLayoutAndPassesItsAttributesOn)
{
    check({
        {"layout: horizontalBox", layoutKind, "horizontal"},
        {"layout: verticalBox", layoutKind, "vertical"},
        {"layout: grid", layoutKind, "grid"},
        {"layout: anchor", layoutKind, "anchor"},
        {"layout:\n  type: grid\n  num-columns: 3",
         [](const UIWidget& w) {
             // The cast does not check the type; it relies on the row having asked for a grid.
             return fmt::format("{} {}", layoutKind(w),
                                int(std::static_pointer_cast<UIGridLayout>(w.getLayout())->getNumColumns()));
         },
         "grid 3"},
        {"layout:\n  type: verticalBox\n  spacing: 200",
         [](const UIWidget& w) {
             // The spacing is held in a signed byte, so 200 wraps to 200 - 256 = -56. The
             // conversion to int makes it print as a number rather than as a character.
             return streamed(int(std::static_pointer_cast<UIBoxLayout>(w.getLayout())->getSpacing()));
         },
         "-56"},
        // Attributes without a type go to the layout every widget gets, made for them.
        {"layout:\n  spacing: 5", layoutKind, "anchor"},
    });

    UIWidgetPtr widget;
    // An unknown name ends the application like any other failing attribute: "phantom" after it is
    // not reached, and no layout is made in its place.
    const std::string log = capturingLog([&] { widget = keyed("layout: spiral\nphantom: true"); });
    EXPECT_THAT(log, HasSubstr("cannot determine layout type"));
    EXPECT_EQ(layoutKind(*widget), "none");
    EXPECT_FALSE(widget->isPhantom());
}

TEST_F(StyleKeys, ALaterLayoutNodeWithoutATypeTunesTheLayoutInPlace)
{
    const UIWidgetPtr widget = keyed("layout: verticalBox");
    // Kept to compare the object itself: a new layout with the same spacing would not be equal to
    // it.
    const UILayoutPtr layout = widget->getLayout();
    widget->applyStyle(document("Tune\n  layout:\n    spacing: 7\n")->at(0));
    EXPECT_EQ(widget->getLayout(), layout);
    EXPECT_EQ(std::static_pointer_cast<UIBoxLayout>(layout)->getSpacing(), 7);
}

TEST_F(StyleKeys, AnchorKeysTieTheWidgetToItsParentOrSiblings)
{
    // Each row loads a document that only uses Box, so the style has to exist beforehand. Being
    // unfocusable keeps focus changes from restyling the boxes.
    declare("Box < UIWidget\n  focusable: false\n");
    // Each anchor gives "edge:hooked edge" and a space, in the order of the widget's list, hence
    // the space at the end of the expected texts.
    const auto anchors = [](const UIWidget& w) {
        std::string text;
        for (const Fw::AnchorEdge edge : w.getAnchors())
            text += fmt::format("{}:{} ", int(edge), int(w.getAnchorType(edge)));
        return text;
    };
    struct Case
    {
        std::string attributes;
        std::string anchors; // anchored edge: hooked edge
        std::string error;
    };
    // By their numbers, 1 is top, 2 bottom, 3 left, 4 right, 5 the vertical and 6 the horizontal
    // centre. So "prev.Bottom" for the vertical centre gives "5:2". "fill" makes four anchors and
    // "centerIn" two, each to the same edge of the target. A description needs exactly one dot,
    // apart from "none", "fill" and "centerIn".
    for (const auto& [attributes, expected, error] :
         std::vector<Case>{{"anchors.top: parent.top", "1:1 ", ""},
                           {"anchors.verticalCenter: prev.Bottom", "5:2 ", ""},
                           {"anchors.left: none", "", ""},
                           {"anchors.fill: parent", "3:3 4:4 1:1 2:2 ", ""},
                           {"anchors.centerIn: parent", "6:6 5:5 ", ""},
                           {"anchors.top: parent", "", "invalid anchor description"},
                           {"anchors.top: parent.top.x", "", "invalid anchor description"},
                           {"anchors.middle: parent.top", "", "invalid anchor edge"},
                           {"anchors.top: parent.middle", "", "invalid anchor target edge"}}) {
        // The child is nested one level down, so its attributes are indented by four spaces to
        // belong to it and not to the parent.
        std::string text = "Box\n  id: parent\n  Box\n    id: child\n";
        for (const std::string& line : stdext::split(attributes, "\n"))
            text += "    " + line + "\n";
        UIWidgetPtr parent;
        const std::string log = capturingLog([&] { parent = load(text); });
        ASSERT_TRUE(parent) << attributes;
        // The child exists even in the failing rows: a bad anchor ends the application of its
        // style, not the creation of the widget.
        const UIWidgetPtr child = parent->getChildById("child");
        EXPECT_EQ(anchors(*child), expected) << attributes;
        if (error.empty())
            EXPECT_EQ(log, "") << attributes;
        else
            EXPECT_THAT(log, HasSubstr(error)) << attributes;
        // "none" leaves an inert anchor on the edge.
        child->applyStyle(document("Loose\n  anchors.top: none\n")->at(0));
        // Only the row with the single anchor from top to top qualifies, since "fill" begins with
        // "3:3". Its anchor stays in the list, hooked to edge 0.
        if (expected.starts_with("1:1")) {
            EXPECT_EQ(anchors(*child), "1:0 ") << attributes;
        }
        parent->destroy();
    }
}

TEST_F(StyleKeys, AnchorsNeedAParentWithAnAnchorLayout)
{
    const UIWidgetPtr orphan = make(nullptr, "orphan");
    // The opacity after the anchor shows whether the application went on past it.
    const MWMLNodePtr anchored = document("Anchored\n  anchors.top: parent.top\n  opacity: 0.5\n")->at(0);
    std::string log = capturingLog([&] { orphan->applyStyle(anchored); });
    EXPECT_THAT(log, HasSubstr("cannot create anchor, there is no parent widget!"));
    // The widget's first style failed at the anchor, so the opacity was not reached.
    EXPECT_FLOAT_EQ(orphan->getOpacity(), 1.0f);
    // After the first application a missing parent is no failure.
    orphan->applyStyle(document("First\n  rotation: 1\n")->at(0));
    orphan->setStyleFromNode(document("Second\n  rotation: 2\n")->at(0));
    EXPECT_EQ(capturingLog([&] { orphan->applyStyle(anchored); }), "");
    EXPECT_FLOAT_EQ(orphan->getOpacity(), 0.5f);

    // The parent stacks its children itself. Its layout must be in place before the child takes
    // its first style, since that is when the anchor is asked for.
    const UIWidgetPtr stacked = keyed("layout: verticalBox");
    const UIWidgetPtr child = make(stacked, "child");
    log = capturingLog([&] { child->applyStyle(anchored); });
    EXPECT_THAT(log, HasSubstr("cannot create anchor, the parent widget doesn't use anchor layout!"));
}

TEST_F(StyleKeys, ADocumentWidgetIgnoresOnlyTheSizeKey)
{
    const UIWidgetPtr widget = make(root(), "document");
    // Having an HTML node is what sets this widget apart from the others in these tests; the node
    // itself can be empty.
    widget->setHtmlNode(std::make_shared<HtmlNode>());
    // Gives the widget a size to keep, so that an ignored "size: 50 50" reads as 10 by 10. The
    // keys after it still apply: the size is skipped, not treated as a failure.
    widget->setRect({0, 0, 10, 10});
    widget->applyStyle(document("Node\n  size: 50 50\n  color: red\n  opacity: 0.5\n")->at(0));
    EXPECT_EQ(widget->getSize(), Size(10, 10));
    EXPECT_EQ(widget->getColor(), Color::red);
    EXPECT_FLOAT_EQ(widget->getOpacity(), 0.5f);
}

} // namespace
