#pragma once

#include "framework/core/timer.h"
#include "framework/geometry/color.h"
#include "framework/geometry/point.h"
#include "framework/geometry/rect.h"
#include "framework/geometry/size.h"
#include "framework/graphics/fonts/bitmapfont.h"
#include "framework/graphics/fonts/textwrapoptions.h"
#include "framework/luaengine/luaobject.h"
#include "framework/platform/inputevent.h"
#include "framework/render/drawpool/drawpooltype.h"
#include "framework/ui/boxedges.h"
#include "framework/ui/declarations.h"
#include "framework/ui/flexproperties.h"
#include "framework/ui/htmllayoutstate.h"
#include "framework/ui/uiconstants.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;
struct StyleKey;
struct StyleAttributes;

// A clickable or hoverable span of a widget's text: its text and its bytes [start, end) in the widget's text
// after the markups were taken out.
struct TextEvent
{
    std::string text;
    size_t start{0};
    size_t end{0};
    bool noUnderline{false};
};

// A clickable or hoverable span of a widget's text, as laid out on the screen: one per line it covers.
struct TextEventArea
{
    Rect rect;
    std::string text;
};

// The element of the widget tree that every screen is built from. A parent and its children hold each other
// until the widget is destroyed; a destroyed widget is never attached again. Geometry changes apply at once
// and are announced through deferred dispatcher events, at most one pending per kind. Logic thread only.
class UIWidget : public LuaObject
{
public:
    UIWidget();
    ~UIWidget() override;
    UIWidget(const UIWidget&) = delete;
    UIWidget& operator=(const UIWidget&) = delete;

    // ---- life cycle (uiwidget.cpp) ----
    // Removes the widget from its parent and tears it and its subtree down.
    void destroy();
    // A name already stored keeps its first callback.
    void addOnDestroyCallback(const std::string& name, std::function<void()> callback);
    void removeOnDestroyCallback(const std::string& name);
    // Sets or clears the bits; no event, no state update.
    void setProperty(uint64_t bits, bool value)
    {
        if (value)
            m_properties |= bits;
        else
            m_properties &= ~bits;
    }
    // Any of the bits.
    bool hasProperty(uint64_t bits) const { return (m_properties & bits) != 0; }

    // ---- the tree (uiwidgettree.cpp); indexes count from 1 ----
    // The child arguments are taken by value: they may live in a list that the operation changes.
    void addChild(UIWidgetPtr child);
    // 0 appends, a negative index counts from the end (-1 puts the child before the last).
    void insertChild(int32_t index, UIWidgetPtr child);
    void removeChild(UIWidgetPtr child);
    void removeChildByIndex(int32_t index);
    void moveChildToIndex(UIWidgetPtr child, int32_t index);
    // The list must name every child exactly once.
    void reorderChildren(const std::vector<UIWidgetPtr>& children);
    void raiseChild(UIWidgetPtr child);
    void lowerChild(UIWidgetPtr child);
    void raise();
    void lower();
    // The last locked child is in force: it alone is enabled among its siblings.
    void lockChild(UIWidgetPtr child);
    void unlockChild(UIWidgetPtr child);
    bool isChildLocked(const UIWidgetPtr& child) const;
    void lock();
    void unlock();
    void setParent(const UIWidgetPtr& parent);
    void hideChildren();
    void showChildren();
    void removeChildren();
    void destroyChildren();

    // ---- geometry (uiwidgetgeometry.cpp) ----
    // Applies the size limits; false when the rect did not change.
    bool setRect(const Rect& rect);
    void resize(int32_t width, int32_t height) { setRect(Rect(getPosition(), Size(width, height))); }
    void setSize(const Size& size) { resize(size.width(), size.height()); }
    // Keep x1, y1 and the other axis.
    void setWidth(int32_t width) { resize(width, m_rect.height()); }
    void setHeight(int32_t height) { resize(m_rect.width(), height); }
    // Moves at once; the size events follow deferred.
    void move(int32_t x, int32_t y);
    void setX(int32_t x) { move(x, getY()); }
    void setY(int32_t y) { move(getX(), y); }
    void setPosition(const Point& position) { move(position.x, position.y); }
    void setMinWidth(int32_t width);
    void setMaxWidth(int32_t width);
    void setMinHeight(int32_t height);
    void setMaxHeight(int32_t height);
    void setMinSize(const Size& size);
    void setMaxSize(const Size& size);
    // Moves the rect inside the parent's padding rect, never resizing it.
    void bindRectToParent();
    void setVirtualOffset(const Point& offset);
    Rect getMarginRect() const;
    Rect getPaddingRect() const;
    bool containsPoint(const Point& point) const { return m_rect.contains(point); }
    bool containsMarginPoint(const Point& point) const { return getMarginRect().contains(point); }
    bool containsPaddingPoint(const Point& point) const { return getPaddingRect().contains(point); }
    bool intersects(const Rect& rect) const { return m_rect.intersects(rect); }
    bool intersectsMargin(const Rect& rect) const { return getMarginRect().intersects(rect); }
    bool intersectsPadding(const Rect& rect) const { return getPaddingRect().intersects(rect); }

    // ---- properties (uiwidgetproperties.cpp) ----
    void setId(const std::string& id);
    void setActionId(int32_t actionId) { m_actionId = actionId; }
    void setEnabled(bool enabled);
    void setDisabled(bool disabled) { setEnabled(!disabled); }
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setFocusable(bool focusable);
    void setPhantom(bool phantom) { setProperty(PropPhantom, phantom); }
    void setDraggable(bool draggable) { setProperty(PropDraggable, draggable); }
    void setClipping(bool clipping) { setProperty(PropClipping, clipping); }
    void setFixedSize(bool fixed);
    void setOn(bool on) { setState(Fw::OnState, on); }
    void setChecked(bool checked);
    void setAutoRepeatDelay(uint16_t delay) { m_autoRepeatDelay = delay; }
    void setColor(const Color& color);
    // The texture is looked up by a queued dispatcher event.
    void setIcon(const std::string& iconFile);
    virtual void setShader(const std::string& name);
    virtual bool hasShader() const { return m_shader != nullptr; }
    // Suspends the layout until the end of the dispatcher poll, then runs one pass.
    void disableUpdateTemporarily();
    // Asks the interface draw pool for a redraw.
    void repaint();

    // ---- box attributes: background, icon, border, margin, padding (uiwidgetbox.cpp) ----
    void setBackgroundColor(const Color& color);
    void setBackgroundOffsetX(int32_t x);
    void setBackgroundOffsetY(int32_t y);
    void setBackgroundOffset(const Point& offset);
    void setBackgroundWidth(int32_t width);
    void setBackgroundHeight(int32_t height);
    void setBackgroundSize(const Size& size);
    void setBackgroundRect(const Rect& rect);
    void setIconColor(const Color& color);
    void setIconOffsetX(int32_t x);
    void setIconOffsetY(int32_t y);
    void setIconOffset(const Point& offset);
    void setIconWidth(int32_t width);
    void setIconHeight(int32_t height);
    void setIconSize(const Size& size);
    void setIconRect(const Rect& rect);
    void setIconClip(const Rect& rect);
    void setIconAlign(Fw::AlignmentFlag align);
    void setBorderWidth(int32_t width);
    void setBorderWidthTop(int32_t width);
    void setBorderWidthRight(int32_t width);
    void setBorderWidthBottom(int32_t width);
    void setBorderWidthLeft(int32_t width);
    void setBorderColor(const Color& color);
    void setBorderColorTop(const Color& color);
    void setBorderColorRight(const Color& color);
    void setBorderColorBottom(const Color& color);
    void setBorderColorLeft(const Color& color);
    void setMargin(int32_t margin);
    void setMarginHorizontal(int32_t margin);
    void setMarginVertical(int32_t margin);
    void setMarginTop(int32_t margin);
    void setMarginRight(int32_t margin);
    void setMarginBottom(int32_t margin);
    void setMarginLeft(int32_t margin);
    void setPadding(int32_t padding);
    void setPaddingHorizontal(int32_t padding);
    void setPaddingVertical(int32_t padding);
    void setPaddingTop(int32_t padding);
    void setPaddingRight(int32_t padding);
    void setPaddingBottom(int32_t padding);
    void setPaddingLeft(int32_t padding);
    // Clamped to 0 .. 1.
    void setOpacity(float opacity);
    void setRotation(float degrees);
    // Turns the widget further by the degrees.
    void rotate(float degrees) { setRotation(m_rotation + degrees); }

    // ---- states (uiwidgetstates.cpp) ----
    bool hasState(Fw::WidgetState state) const { return state != Fw::InvalidState && (m_states & state) != 0; }
    // Restyles the widget when the mask changed; false when it did not.
    bool setState(Fw::WidgetState state, bool on);
    // Re-evaluates one state bit from the tree; `htmlValue` is the hover or press of a document widget.
    void updateState(Fw::WidgetState state, bool htmlValue = false);
    void updateStates();
    // Re-evaluates the children's First, Middle, Last and Alternate states at the end of the dispatcher poll.
    void updateChildrenIndexStates();
    // With `includeChildren`, a hovered child counts too.
    bool isHovered(bool includeChildren = false) const;

    // ---- focus and grabs (uiwidgetfocus.cpp) ----
    void focus();
    // An empty child drops the focus.
    void focusChild(const UIWidgetPtr& child, Fw::FocusReason reason);
    void focusNextChild(Fw::FocusReason reason, bool rotate);
    void focusPreviousChild(Fw::FocusReason reason, bool rotate);
    void setAutoFocusPolicy(Fw::AutoFocusPolicy policy) { m_autoFocusPolicy = policy; }
    void setLastFocusReason(Fw::FocusReason reason) { m_lastFocusReason = reason; }
    void grabMouse();
    void ungrabMouse();
    void grabKeyboard();
    void ungrabKeyboard();

    // ---- input routing (uiwidgetrouting.cpp) ----
    // Key events go to the focused enabled and visible children first, deepest first; true once handled.
    bool routeKeyText(const std::string& keyText);
    bool routeKeyDown(Fw::Key keyCode, int32_t keyboardModifiers);
    // A held key reaches this widget's own onKeyPress at the press and from its auto-repeat delay on.
    bool routeKeyPress(Fw::Key keyCode, int32_t keyboardModifiers, int32_t autoRepeatTicks);
    bool routeKeyUp(Fw::Key keyCode, int32_t keyboardModifiers);
    // Appends the widgets that hear a mouse press, release or wheel at the point, deepest first and this
    // widget last; true when this subtree takes the point from the siblings below it (phantom and document
    // widgets let it through unless they are draggable).
    bool collectMouseTargets(const Point& point, UIWidgetList& targets, bool checkContainsPoint);
    // Appends the widgets that hear a mouse move at the point: the children under it, then this widget.
    void collectMoveTargets(const Point& point, UIWidgetList& targets);
    // Focuses this widget in its parent, when it is focusable, and the parent in its own, up to the root.
    void focusUpwards(Fw::FocusReason reason);

    // ---- child queries (uiwidgetqueries.cpp) ----
    bool hasChild(const UIWidgetPtr& child) const;
    UIWidgetPtr getChildAfter(const UIWidgetPtr& relativeChild) const;
    UIWidgetPtr getChildBefore(const UIWidgetPtr& relativeChild) const;
    UIWidgetPtr getChildById(const std::string& childId) const;
    // 1-based; 0 and below count from the end (-1 is the last child).
    UIWidgetPtr getChildByIndex(int32_t index) const;
    UIWidgetPtr getChildByPos(const Point& point) const;
    UIWidgetPtr getChildByState(Fw::WidgetState state) const;
    UIWidgetPtr getChildByStyleName(const std::string& styleName) const;
    UIWidgetPtr getNearestChild(const Point& point) const;
    UIWidgetPtr getFirstChild() const { return getChildByIndex(1); }
    UIWidgetPtr getLastChild() const { return getChildByIndex(-1); }
    // The siblings beside this widget in its parent.
    UIWidgetPtr getNextWidget() const;
    UIWidgetPtr getPrevWidget() const;
    // The visible children's margin rects, at least as large as the padding rect.
    Rect getChildrenRect() const;
    UIWidgetPtr getRootParent();
    // The child whose id is that of the UI manager's hovered widget.
    UIWidgetPtr getHoveredChild() const;
    bool isChildHovered() const { return getHoveredChild() != nullptr; }
    UIWidgetList getReverseChildren() const { return {m_children.rbegin(), m_children.rend()}; }
    UIWidgetPtr backwardsGetWidgetById(const std::string& id) const;
    UIWidgetPtr recursiveGetChildById(const std::string& id) const;
    // The deepest visible descendant under the point; the topmost sibling wins.
    UIWidgetPtr recursiveGetChildByPos(const Point& point, bool wantsPhantom) const;
    UIWidgetPtr recursiveGetChildByState(Fw::WidgetState state, bool wantsPhantom) const;
    // Every descendant after its own descendants.
    UIWidgetList recursiveGetChildren() const;
    UIWidgetList recursiveGetChildrenByPos(const Point& point) const;
    UIWidgetList recursiveGetChildrenByMarginPos(const Point& point) const;
    UIWidgetList recursiveGetChildrenByState(Fw::WidgetState state) const;
    UIWidgetList recursiveGetChildrenByStyleName(const std::string& styleName) const;

    // ---- layouts and anchors (uiwidgetlayout.cpp) ----
    // Moves the children into the new layout without a pass; throws for an empty layout.
    void setLayout(const UILayoutPtr& layout);
    void updateLayout();
    void updateParentLayout();
    // The parent's layout when it is an anchor layout.
    UIAnchorLayoutPtr getAnchoredLayout() const;
    bool hasAnchoredLayout() const { return getAnchoredLayout() != nullptr; }
    // Whether the parent's anchor layout holds anchors for this widget.
    bool isAnchored() const;
    // Anchoring needs a parent with an anchor layout; otherwise an error is logged.
    void addAnchor(Fw::AnchorEdge anchoredEdge, const std::string& hookedWidgetId, Fw::AnchorEdge hookedEdge);
    // Keeps an inert anchor on the edge.
    void removeAnchor(Fw::AnchorEdge anchoredEdge);
    void centerIn(const std::string& hookedWidgetId);
    void fill(const std::string& hookedWidgetId);
    void breakAnchors();
    // Empties the anchors without a pass (the HTML front end anchors anew).
    void resetAnchors();
    // The anchored edges, in the order they were first anchored.
    std::vector<Fw::AnchorEdge> getAnchors() const;
    // The hooked edge of the anchor on that edge; none without one.
    Fw::AnchorEdge getAnchorType(Fw::AnchorEdge anchoredEdge) const;

    // ---- style (uiwidgetstyle.cpp) ----
    // A copy of the registered style of that name becomes the widget's style; an unknown name changes nothing.
    void setStyle(const std::string& styleName);
    // The node itself, not a copy, becomes the widget's style.
    void setStyleFromNode(const MWMLNodePtr& styleNode);
    // Applies the node and merges it into the widget's style, which keeps its name and source.
    void mergeStyle(const MWMLNodePtr& styleNode);
    // Applies the node's attributes once, in the order they stand. The node's "!" expressions are evaluated
    // and rewritten in place. A failing attribute is logged and ends the application; those before it stay.
    void applyStyle(const MWMLNodePtr& styleNode);
    // Re-applies the state styles after a state change.
    void updateStyle();
    // The tag of the style node; empty without a style.
    std::string getStyleName() const;

    // ---- base style attributes (style/uiwidgetbasestyle.cpp, style/basestylekeys.cpp) ----
    // Reads the attributes every widget understands, of the style's children in order; throws on a value
    // that does not fit its key.
    void parseBaseStyle(const StyleAttributes& attributes);
    // The text attributes (style/textstylekeys.cpp); throws on a value that does not fit its key.
    void parseTextStyle(const StyleAttributes& attributes);
    // "auto" in any letter case, blanks around it allowed.
    static bool isAutoValue(std::string_view text);
    // Values above the last draw order count as the last.
    void setBackgroundDrawOrder(uint8_t order) { m_backgroundDrawOrder = limitedDrawOrder(order); }
    void setBorderDrawOrder(uint8_t order) { m_borderDrawOrder = limitedDrawOrder(order); }
    void setIconDrawOrder(uint8_t order) { m_iconDrawOrder = limitedDrawOrder(order); }
    void setImageDrawOrder(uint8_t order) { m_imageDrawOrder = limitedDrawOrder(order); }
    void setTextDrawOrder(uint8_t order) { m_textDrawOrder = limitedDrawOrder(order); }

    // ---- CSS box values (style/boxstylekeys.cpp) ----
    // A scrolling document widget gets its scroll bar from the HTML layout.
    void setOverflow(OverflowType overflow) { m_overflow = overflow; }
    void setClearType(uint8_t clearType);
    // An automatic vertical margin of a flex item resizes its container.
    void setMarginTopAuto(bool automatic);
    void setMarginBottomAuto(bool automatic);
    // "normal" is 0; otherwise the lenient integer, with or without "px".
    static int32_t parseGap(std::string_view text);

    // ---- the HTML document (uiwidgethtml.cpp) ----
    bool isOnHtml() const { return m_htmlNode != nullptr; }
    void setHtmlNode(const HtmlNodePtr& node) { m_htmlNode = node; }
    const HtmlNodePtr& getHtmlNode() const { return m_htmlNode; }
    // The document that made the widget; 0 outside documents.
    uint32_t getHtmlDocumentId() const { return m_htmlDocumentId; }
    void setHtmlDocumentId(uint32_t documentId) { m_htmlDocumentId = documentId; }
    // Re-applies the size of the nearest automatically sized document ancestor.
    void refreshAncestorAutoSize(bool heightOnly);
    // Queues the widget for the deferred HTML layout pass (flow or size flag).
    void scheduleHtmlUpdate(WidgetProperty flag);
    // PropClipping, or a document widget whose overflow is scroll or clip.
    bool isClipping() const;
    // False only for a hidden widget whose display is none.
    bool isEffectivelyVisible() const { return !hasState(Fw::HiddenState) || m_display != DisplayNone; }
    // None hides the widget, leaving none shows it; a flow update follows.
    void setDisplay(DisplayType display);
    // Absolute positioning re-applies the CSS width and height (an automatic size becomes fit-content).
    void setPositionType(PositionType type);
    void setFloatType(uint8_t floatType);
    void setJustifyItems(uint8_t justifyItems);
    // The CSS length of the edge "top", "right", "bottom" or "left"; another edge name stores nothing.
    void setPositionOffset(const std::string& text, const std::string& edgeName);
    void setLineHeight(const std::string& text);
    // The document's white-space handling of the text: wrapping, auto-resize and collapsed blanks.
    void applyWhiteSpace();
    // Runs of blanks become one space, trimmed at both ends; with `keepNewlines` line feeds stay and end runs.
    static void collapseWhiteSpace(std::string& text, bool keepNewlines);
    // Measures the text for the document's box sizing.
    void updateHtmlTextSize();
    // A CSS width or height: pixels resize the widget at once, the other units wait for the HTML layout.
    void setCssSize(bool isWidth, SizeUnit unit, int32_t value);
    // A CSS length as text ("120", "50%", "2em", "auto", "fit-content"), as styles and scripts give it.
    void setSizeFromCss(bool isWidth, const std::string& text);
    // Puts a CSS length record in place as it stands, without resizing or scheduling: the flex pass pins a
    // size for one measurement and restores it.
    void setCssSizeRecord(bool isWidth, const HtmlSize& size) { (isWidth ? m_cssWidth : m_cssHeight) = size; }
    // False keeps the widget out of the HTML flow: it is neither placed by it nor counted as a sibling.
    void setInHtmlFlow(bool inHtmlFlow) { m_inHtmlFlow = inHtmlFlow; }
    // The HTML layout's update of this widget; a flex container lays its children out.
    void updateHtmlLayout();
    // Set while a flex pass lays out this widget's children; their requests do not reach its layout then.
    void setInFlexLayout(bool running) { m_inFlexLayout = running; }
    // For an absolutely positioned widget the nearest ancestor that is positioned (the top of the tree when
    // none is); for any other widget the parent.
    UIWidgetPtr getPositionedAncestor() const;

    // ---- document content (uiwidgetdocument.cpp) ----
    // Outside a document these change nothing and return null, an empty list or 0.
    // The widget of the markup's last top-level element, made after the children; null when none is made.
    UIWidgetPtr append(const std::string& markup);
    // As append, with the first new widget at the child index (1 is the first place).
    UIWidgetPtr insert(int32_t index, const std::string& markup);
    UIWidgetPtr prepend(const std::string& markup) { return insert(1, markup); }
    // Destroys the children, then appends.
    UIWidgetPtr html(const std::string& markup);
    // The widgets of the nodes below this widget's node that match the CSS selector list, in the query's
    // order; nodes without a widget are left out.
    UIWidgetList querySelectorAll(const std::string& selector) const;
    // The widget of the first matching node; null when that node has none.
    UIWidgetPtr querySelector(const std::string& selector) const;
    // Destroys every widget that querySelectorAll finds; how many it found.
    size_t remove(const std::string& selector);

    // ---- flexible box (uiwidgetflex.cpp) ----
    // A container value that changes lays the children out again; an item value, the item's siblings.
    void setFlexDirection(FlexDirection direction);
    void setFlexWrap(FlexWrap wrap);
    void setJustifyContent(JustifyContent justify);
    void setAlignItems(AlignItems align);
    void setAlignContent(AlignContent align);
    void setAlignSelf(AlignSelf align);
    // Gaps are never negative.
    void setGap(int32_t rowGap, int32_t columnGap);
    void setRowGap(int32_t gap);
    void setColumnGap(int32_t gap);
    // Factors are never negative; a change below 0.000001 is no change.
    void setFlexGrow(float grow);
    void setFlexShrink(float shrink);
    void setFlexBasis(const FlexBasis& basis);
    void setOrder(int32_t order);
    // The "flex" shorthand: grow, shrink and basis from one text such as "1", "2 3 10%" or "none".
    void setFlex(const std::string& text);
    void setMarginLeftAuto(bool automatic);
    void setMarginRightAuto(bool automatic);
    // "auto", "content", a number with "%" or "px", or a plain number of pixels; anything else is auto.
    static FlexBasis parseFlexBasis(std::string text);

    // ---- text (uiwidgettext.cpp, uiwidgettextlayout.cpp) ----
    // The text ends at its first NUL byte.
    void setText(const std::string& text, bool dontFireLuaCall = false);
    void clearText() { setText(""); }
    void setTextAlign(Fw::AlignmentFlag align);
    void setTextOffset(const Point& offset);
    void setTextWrap(bool wrap) { setTextProperty(PropTextWrap, wrap); }
    void setTextAutoResize(bool autoResize)
    {
        setTextProperty(PropTextHorizontalAutoResize | PropTextVerticalAutoResize, autoResize);
    }
    void setTextHorizontalAutoResize(bool autoResize) { setTextProperty(PropTextHorizontalAutoResize, autoResize); }
    void setTextVerticalAutoResize(bool autoResize) { setTextProperty(PropTextVerticalAutoResize, autoResize); }
    // A text longer than the length (0: any) is cut to it, the marker included.
    void setTextOverflowLength(uint16_t length);
    void setTextOverflowCharacter(const std::string& marker);
    // The font manager's font of that name; an unknown name gives its default font. Forgets the TrueType
    // file (not the stroke).
    void setFont(const std::string& fontName);
    // Loads the TrueType face at the size with the outline, once per key, and makes it the widget's font; a
    // file that cannot be loaded leaves the font as it was.
    void setTTFFont(const std::string& file, int32_t size, int32_t strokeWidth, const Color& strokeColor);
    // Reloads the widget's TrueType face (or the face its font's name tells, such as "sans_14") with this
    // outline; for any other font only stores the stroke.
    void setStroke(int32_t strokeWidth, const Color& strokeColor);
    // The font's name; empty without a font.
    std::string getFont() const;
    // Drops the laid-out text so that the next layout uses the new scale.
    void setFontScale(float scale);
    // Sizes the widget to its text box, its paddings and its text offset, whatever the auto-resize settings.
    void resizeToText();
    // The screen rect of each character of the drawn text (empty for those not shown), applying the text
    // auto-resize on the way, and the text events placed on them.
    virtual void calculateGlyphRects();
    // Brings a text layout that waits for a later moment up to date; the widget lays its text out at each
    // change, so it has nothing to do. A script that asks for the drawn text or its size gets them settled.
    virtual void settleTextLayout() {}
    // The text of the first text-event area under the point, on the text as it is now: a layout still due is
    // settled first.
    std::string getTextByPos(const Point& point);
    // Builds the text from "{piece, colour}" pieces and plain text between them, which takes the widget's
    // colour; spans in the pieces become text events at once. Always lays the text out again.
    void setColoredText(const std::string& text, bool dontFireLuaCall = false);
    // Takes the span markups out of the text and records them as text events (a span with a line break
    // inside keeps its markers).
    void processTextEvents();
    // Places the text events on the drawn text from one glyph rect per byte of it, with their underlines.
    void updateTextEvents(const std::vector<Rect>& glyphRects);
    // The text events of `WidgetEvents` to listen to; nothing when one of the bits is already set.
    void setEventListener(uint8_t events);
    void removeEventListener(uint8_t events);
    bool hasEventListener(uint8_t events) const { return (m_eventListeners & events) != 0; }

    // ---- image (uiwidgetimage.cpp, uiwidgetimagedrawing.cpp, style/imagestylekeys.cpp) ----
    // The image attributes; throws on a value that does not fit its key, or on a relative file in a style
    // that has no source file.
    void parseImageStyle(const StyleAttributes& attributes);
    // A file of the virtual file system, or with `base64` the Base64 text of a PNG or APNG that this widget
    // alone shows; empty removes the image. A widget without a size, or one that follows its image, takes
    // the image's size.
    void setImageSource(const std::string& source, bool base64 = false);
    // Invalid: the whole texture.
    void setImageClip(const Rect& clip);
    // Relative to the widget's top-left corner; invalid: the widget's rect moved by this rect's top-left.
    void setImageRect(const Rect& rect);
    // Moves the image rect, keeping its size; the X and Y forms move one edge only.
    void setImageOffset(const Point& offset);
    void setImageOffsetX(int32_t x);
    void setImageOffsetY(int32_t y);
    void setImageWidth(int32_t width);
    void setImageHeight(int32_t height);
    void setImageSize(const Size& size);
    void setImageColor(const Color& color);
    // Any border makes the image a nine-slice frame whose edges and centre are tiled.
    void setImageBorder(int32_t border);
    void setImageBorderTop(int32_t border) { setImageBorderSide(BoxSide::Top, border); }
    void setImageBorderRight(int32_t border) { setImageBorderSide(BoxSide::Right, border); }
    void setImageBorderBottom(int32_t border) { setImageBorderSide(BoxSide::Bottom, border); }
    void setImageBorderLeft(int32_t border) { setImageBorderSide(BoxSide::Left, border); }
    void setImageBorderSide(BoxSide side, int32_t border);
    // Shows the centred part of the whole texture that has the destination's aspect ratio.
    void setImageFixedRatio(bool fixed);
    // Tiles the image over its destination instead of stretching it.
    void setImageRepeated(bool repeated);
    // Takes effect at the next file loaded.
    void setImageSmooth(bool smooth) { setProperty(PropImageSmooth, smooth); }
    void setImageAutoResize(bool autoResize) { setProperty(PropImageAutoResize, autoResize); }
    // An animated image keeps a frame and a clock of this widget's own instead of the texture's shared ones.
    void setImageIndividualAnimation(bool individual) { setProperty(PropImageIndividualAnimation, individual); }
    void drawImage(const Rect& screenRect);

    const std::string& getImageSource() const { return m_imageSource; }
    const TexturePtr& getImageTexture() const { return m_imageTexture; }
    const Rect& getImageClip() const { return m_imageClip; }
    const Rect& getImageRect() const { return m_imageRect; }
    Point getImageOffset() const { return m_imageRect.topLeft(); }
    int32_t getImageOffsetX() const { return m_imageRect.x1; }
    int32_t getImageOffsetY() const { return m_imageRect.y1; }
    int32_t getImageWidth() const { return m_imageRect.width(); }
    int32_t getImageHeight() const { return m_imageRect.height(); }
    Size getImageSize() const { return m_imageRect.size(); }
    const Color& getImageColor() const { return m_imageColor; }
    int32_t getImageBorderTop() const { return m_imageBorder.top; }
    int32_t getImageBorderRight() const { return m_imageBorder.right; }
    int32_t getImageBorderBottom() const { return m_imageBorder.bottom; }
    int32_t getImageBorderLeft() const { return m_imageBorder.left; }

    // ---- virtual operations, in slot order ----
    virtual void drawSelf(DrawPoolType pane);
    virtual void draw(const Rect& visibleRect, DrawPoolType pane);
    virtual void drawChildren(const Rect& visibleRect, DrawPoolType pane);
    // (slots 4 and 5: setShader, hasShader)
    virtual void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode);
    virtual void onGeometryChange(const Rect& oldRect, const Rect& newRect);
    virtual void onLayoutUpdate();
    virtual void onFocusChange(bool focused, Fw::FocusReason reason);
    virtual void onChildFocusChange(const UIWidgetPtr& focusedChild, const UIWidgetPtr& unfocusedChild,
                                    Fw::FocusReason reason);
    virtual void onHoverChange(bool hovered);
    virtual void onVisibilityChange(bool visible);
    virtual bool onDragEnter(const Point& mousePos);
    virtual bool onDragLeave(const UIWidgetPtr& droppedWidget, const Point& mousePos);
    virtual bool onDragMove(const Point& mousePos, const Point& mouseMoved);
    virtual bool onDrop(const UIWidgetPtr& draggedWidget, const Point& mousePos);
    virtual bool onKeyText(const std::string& keyText);
    virtual bool onKeyDown(Fw::Key keyCode, int32_t keyboardModifiers);
    virtual bool onKeyPress(Fw::Key keyCode, int32_t keyboardModifiers, int32_t autoRepeatTicks);
    virtual bool onKeyUp(Fw::Key keyCode, int32_t keyboardModifiers);
    // Detects double clicks of the left button.
    virtual bool onMousePress(const Point& mousePos, Fw::MouseButton button);
    virtual bool onMouseRelease(const Point& mousePos, Fw::MouseButton button);
    virtual bool onMouseMove(const Point& mousePos, const Point& mouseMoved);
    virtual bool onMouseWheel(const Point& mousePos, Fw::MouseWheelDirection direction);
    virtual bool onClick(const Point& mousePos);
    virtual bool onDoubleClick(const Point& mousePos);
    virtual void onTextHoverChange(const std::string& text, bool hovered);
    virtual void updateText();
    virtual bool isTextEdit() { return false; }
    virtual void onTextChange(const std::string& text, std::string_view oldText);
    virtual void onFontChange(const std::string& font);
    virtual void parseCustomStyle(const MWMLNodePtr& styleNode);

    // ---- drawing parts (uiwidgetdrawing.cpp, and the text in uiwidgettext.cpp), each inside the screen rect ----
    void drawBackground(const Rect& screenRect);
    void drawText(const Rect& screenRect);
    // Each side of a width above 0 in its own colour.
    void drawBorder(const Rect& screenRect);
    void drawIcon(const Rect& screenRect);

    // ---- plain accessors ----
    const std::string& getId() const { return m_id; }
    const std::string& getHtmlId() const { return m_htmlId; }
    int32_t getActionId() const { return m_actionId; }
    const UIWidgetPtr& getParent() const { return m_parent; }
    const UIWidgetList& getChildren() const { return m_children; }
    size_t getChildCount() const { return m_children.size(); }
    bool hasChildren() const { return !m_children.empty(); }
    int16_t getChildIndex() const { return m_childIndex; }
    const UIWidgetPtr& getFocusedChild() const { return m_focusedChild; }
    const UILayoutPtr& getLayout() const { return m_layout; }
    const MWMLNodePtr& getStyle() const { return m_style; }
    const std::string& getSource() const { return m_source; }
    uint8_t getEventListeners() const { return m_eventListeners; }
    int32_t getInsertIndex() const { return m_insertIndex; }
    void setInsertIndex(int32_t index) { m_insertIndex = index; }

    const Rect& getRect() const { return m_rect; }
    int32_t getX() const { return m_rect.x(); }
    int32_t getY() const { return m_rect.y(); }
    Point getPosition() const { return m_rect.topLeft(); }
    int32_t getWidth() const { return m_rect.width(); }
    int32_t getHeight() const { return m_rect.height(); }
    Size getSize() const { return m_rect.size(); }
    const Point& getVirtualOffset() const { return m_virtualOffset; }
    const Size& getMinSize() const { return m_minSize; }
    const Size& getMaxSize() const { return m_maxSize; }
    int32_t getMinWidth() const { return m_minSize.width(); }
    int32_t getMaxWidth() const { return m_maxSize.width(); }
    int32_t getMinHeight() const { return m_minSize.height(); }
    int32_t getMaxHeight() const { return m_maxSize.height(); }

    Fw::FocusReason getLastFocusReason() const { return m_lastFocusReason; }
    Fw::AutoFocusPolicy getAutoFocusPolicy() const { return m_autoFocusPolicy; }
    uint16_t getAutoRepeatDelay() const { return m_autoRepeatDelay; }
    const Point& getLastClickPosition() const { return m_lastClickPosition; }
    uint32_t getStates() const { return m_states; }

    const Color& getColor() const { return m_color; }
    const Color& getBackgroundColor() const { return m_backgroundColor; }
    int32_t getBackgroundOffsetX() const { return m_backgroundRect.x(); }
    int32_t getBackgroundOffsetY() const { return m_backgroundRect.y(); }
    Point getBackgroundOffset() const { return m_backgroundRect.topLeft(); }
    int32_t getBackgroundWidth() const { return m_backgroundRect.width(); }
    int32_t getBackgroundHeight() const { return m_backgroundRect.height(); }
    Size getBackgroundSize() const { return m_backgroundRect.size(); }
    const Rect& getBackgroundRect() const { return m_backgroundRect; }
    const TexturePtr& getIconTexture() const { return m_iconTexture; }
    const Color& getIconColor() const { return m_iconColor; }
    int32_t getIconOffsetX() const { return m_iconOffset.x; }
    int32_t getIconOffsetY() const { return m_iconOffset.y; }
    const Point& getIconOffset() const { return m_iconOffset; }
    int32_t getIconWidth() const { return m_iconRect.width(); }
    int32_t getIconHeight() const { return m_iconRect.height(); }
    Size getIconSize() const { return m_iconRect.size(); }
    const Rect& getIconRect() const { return m_iconRect; }
    const Rect& getIconClip() const { return m_iconClip; }
    Fw::AlignmentFlag getIconAlign() const { return m_iconAlign; }
    const Color& getBorderTopColor() const { return m_borderColor.top; }
    const Color& getBorderRightColor() const { return m_borderColor.right; }
    const Color& getBorderBottomColor() const { return m_borderColor.bottom; }
    const Color& getBorderLeftColor() const { return m_borderColor.left; }
    int32_t getBorderTopWidth() const { return m_borderWidth.top; }
    int32_t getBorderRightWidth() const { return m_borderWidth.right; }
    int32_t getBorderBottomWidth() const { return m_borderWidth.bottom; }
    int32_t getBorderLeftWidth() const { return m_borderWidth.left; }
    int32_t getMarginTop() const { return m_margin.top; }
    int32_t getMarginRight() const { return m_margin.right; }
    int32_t getMarginBottom() const { return m_margin.bottom; }
    int32_t getMarginLeft() const { return m_margin.left; }
    int32_t getPaddingTop() const { return m_padding.top; }
    int32_t getPaddingRight() const { return m_padding.right; }
    int32_t getPaddingBottom() const { return m_padding.bottom; }
    int32_t getPaddingLeft() const { return m_padding.left; }
    float getOpacity() const { return m_opacity; }
    float getRotation() const { return m_rotation; }
    const PainterShaderProgramPtr& getShader() const { return m_shader; }

    DisplayType getDisplay() const { return m_display; }
    OverflowType getOverflow() const { return m_overflow; }
    uint8_t getClearType() const { return m_clearType; }
    uint8_t getBackgroundDrawOrder() const { return m_backgroundDrawOrder; }
    uint8_t getBorderDrawOrder() const { return m_borderDrawOrder; }
    uint8_t getIconDrawOrder() const { return m_iconDrawOrder; }
    uint8_t getImageDrawOrder() const { return m_imageDrawOrder; }
    uint8_t getTextDrawOrder() const { return m_textDrawOrder; }
    const MWMLNodePtr& getStateStyle() const { return m_stateStyle; }
    PositionType getPositionType() const { return m_positionType; }
    uint8_t getFloatType() const { return m_floatType; }
    uint8_t getJustifyItems() const { return m_justifyItems; }
    bool isInHtmlFlow() const { return m_inHtmlFlow; }
    bool isInFlexLayout() const { return m_inFlexLayout; }
    const HtmlSize& getCssWidth() const { return m_cssWidth; }
    const HtmlSize& getCssHeight() const { return m_cssHeight; }
    const HtmlSize& getLineHeight() const { return m_lineHeight; }
    const BoxEdges<HtmlSize>& getPositionOffsets() const { return m_positionOffsets; }
    const BoxEdges<int32_t>& getMargin() const { return m_margin; }
    const BoxEdges<bool>& getMarginAuto() const { return m_marginAuto; }
    const BoxEdges<int32_t>& getPadding() const { return m_padding; }
    const BoxEdges<int32_t>& getBorderWidth() const { return m_borderWidth; }
    FlexDirection getFlexDirection() const { return m_flexDirection; }
    FlexWrap getFlexWrap() const { return m_flexWrap; }
    JustifyContent getJustifyContent() const { return m_justifyContent; }
    AlignItems getAlignItems() const { return m_alignItems; }
    AlignContent getAlignContent() const { return m_alignContent; }
    int32_t getRowGap() const { return m_rowGap; }
    int32_t getColumnGap() const { return m_columnGap; }
    int32_t getOrder() const { return m_order; }
    float getFlexGrow() const { return m_flexGrow; }
    float getFlexShrink() const { return m_flexShrink; }
    const FlexBasis& getFlexBasis() const { return m_flexBasis; }
    AlignSelf getAlignSelf() const { return m_alignSelf; }
    Fw::AlignmentFlag getTextAlign() const { return m_textAlign; }
    const std::string& getText() const { return m_text; }
    const std::string& getDrawText() const { return m_drawText; }
    const Point& getTextOffset() const { return m_textOffset; }
    // The drawn text's box at scale 1; -1 by -1 until it is laid out with a font.
    const Size& getTextSize() const { return m_textSize; }
    const std::vector<Rect>& getGlyphRects() const { return m_glyphRects; }
    const std::vector<TextEvent>& getTextEvents() const { return m_textEvents; }
    const std::vector<TextEventArea>& getTextEventAreas() const { return m_textEventAreas; }
    // Null until a text event first wants an underline.
    const CoordsBufferPtr& getTextUnderline() const { return m_textUnderline; }
    const TextColorRuns& getTextColorRuns() const { return m_textColorRuns; }
    const TextColorRuns& getDrawTextColorRuns() const { return m_drawTextColorRuns; }
    // How the wrapping may break lines: the widget's word-break, overflow-wrap, hyphens and language.
    const TextWrapOptions& getWordBreak() const { return m_textWrapOptions; }
    int32_t getTTFStrokeWidth() const { return m_ttfStrokeWidth; }
    const Color& getTTFStrokeColor() const { return m_ttfStrokeColor; }
    uint16_t getTextOverflowLength() const { return m_textOverflowLength; }
    float getFontScale() const { return m_fontScale; }
    // The image block's texture size, 0 without a texture.
    int32_t getImageTextureWidth() const;
    int32_t getImageTextureHeight() const;

    bool isActive() const { return hasState(Fw::ActiveState); }
    bool isEnabled() const { return !hasState(Fw::DisabledState); }
    bool isDisabled() const { return hasState(Fw::DisabledState); }
    bool isFocused() const { return hasState(Fw::FocusState); }
    bool isPressed() const { return hasState(Fw::PressedState); }
    bool isFirst() const { return hasState(Fw::FirstState); }
    bool isMiddle() const { return hasState(Fw::MiddleState); }
    bool isLast() const { return hasState(Fw::LastState); }
    bool isAlternate() const { return hasState(Fw::AlternateState); }
    bool isChecked() const { return hasState(Fw::CheckedState); }
    bool isOn() const { return hasState(Fw::OnState); }
    bool isDragging() const { return hasState(Fw::DraggingState); }
    bool isHidden() const { return hasState(Fw::HiddenState); }
    bool isVisible() const { return !hasState(Fw::HiddenState); }
    bool isExplicitlyEnabled() const { return hasProperty(PropEnabled); }
    bool isExplicitlyVisible() const { return hasProperty(PropVisible); }
    bool isFocusable() const { return hasProperty(PropFocusable); }
    bool isPhantom() const { return hasProperty(PropPhantom); }
    bool isDraggable() const { return hasProperty(PropDraggable); }
    bool isFixedSize() const { return hasProperty(PropFixedSize); }
    bool isDestroyed() const { return hasProperty(PropDestroyed); }
    bool isFirstOnStyle() const { return hasProperty(PropFirstOnStyle); }
    bool isTextWrap() const { return hasProperty(PropTextWrap); }
    bool isImageFixedRatio() const { return hasProperty(PropImageFixedRatio); }
    bool isImageSmooth() const { return hasProperty(PropImageSmooth); }
    bool isImageAutoResize() const { return hasProperty(PropImageAutoResize); }

protected:
    UIWidgetPtr self() { return static_self_cast<UIWidget>(); }

    // Shows a texture made by the program (empty: none), sized as a loaded image is.
    void setImageTexture(const TexturePtr& texture);

    // For a widget that makes its drawn text itself (the text edit): the font places the glyphs of `text`
    // and the text auto-resize applies. Needs a font and a valid rect. The answer is the text box that the
    // alignment works with, padded when the auto-resize ran.
    Size layoutDrawText(const std::string& text);
    const BitmapFontPtr& getTextFont() const { return m_font; }
    const std::vector<Point>& getGlyphPositions() const { return m_glyphPositions; }
    // The colour runs in positions of the drawn text, for a widget that makes that text itself.
    void setDrawTextColorRuns(TextColorRuns runs) { m_drawTextColorRuns = std::move(runs); }
    // What setText of the text with `added` at its end stores, without a copy of the text: upper-cased when the
    // widget asks for it, the decorations of the old text dropped. The layout and the change event are the
    // caller's. `added` holds no NUL byte, where setText would end the text.
    void appendToText(std::string_view added);
    // What setText of the text with its `removed` bytes at `at` replaced by `inserted` does, in place: the bytes
    // after the change move once, and the old text is copied only for a listener of the change.
    void replaceText(size_t at, size_t removed, std::string_view inserted);
    // Whether a change of the text has somebody to tell its old text: the script's "onTextChange". A class that
    // overrides onTextChange and reads the old text answers true as well.
    virtual bool listensForTextChange() { return handlesLuaEvent("onTextChange"); }
    // The drawn text, its glyph positions and its text box, for a widget that lays its drawn text out a part
    // at a time (the text edit, whose text grows at its end).
    struct DrawTextLayout
    {
        std::string& text;
        std::vector<Point>& positions;
        Size& box;
    };
    DrawTextLayout drawTextLayout() { return {m_drawText, m_glyphPositions, m_textSize}; }
    // The dotted underlines of the text events, in the widget's colour.
    void drawTextUnderline();

private:
    // Constructor step: the default widget font and the base text colour.
    void initText();
    // The drawn text from the text (cut and wrapped), its glyph positions and the text auto-resize.
    void layoutText();
    // Sets or clears the text property bits and lays the text out again when they change.
    void setTextProperty(uint64_t bits, bool value);
    // The text as shown before wrapping: cut to the overflow length with its marker.
    std::string overflowCutText() const;
    // Drops the colour runs, their quads and the text events of the text being replaced.
    void clearTextDecorations();
    // After the text changed from `oldText`: the layout (a document's in its own pass), then the change event.
    void textChanged(std::string_view oldText, bool dontFireLuaCall);
    // Appends a piece of a coloured text to it with the span markups taken out, each span a text event.
    void appendStrippingTextEvents(std::string& text, std::string_view piece);
    // The widget colour became `color`: runs of the old one follow it.
    void recolorTextRuns(const Color& color);
    // The text box with the paddings and the text offset around it.
    Size paddedTextBox(const Size& textBox) const;
    // That box at the font scale, never below scale 1.
    Size scaledTextBox() const;
    // The widget's rect takes the box's width when the rect has none or follows the text horizontally
    // without wrapping, and its height when the rect has none or follows the text vertically.
    void resizeToTextBox(const Size& paddedTextBox);
    // Places the drawn text's glyphs and applies the text auto-resize; the answer as for layoutDrawText.
    Size placeDrawText();

    // Constructor step: the image quads' buffer.
    // The image quads are rebuilt at the next draw.
    void invalidateImage() { m_imageCachedRect = Rect(); }
    // The quads of the image in the destination, the texture's atlas offset applied.
    void buildImageCoords(const Rect& screenRect);

    // The teardown of the widget and its subtree; the children get it from their parent. The subtree is walked
    // with a stack of its own, so a chain of any depth tears down in bounded native stack.
    void internalDestroy();
    // What the teardown does to this widget before its children get theirs: flags, focus, layout, parent.
    void beginTeardown();
    // What it does after every child was torn down: the children let go, the callbacks and notifications.
    void finishTeardown();
    // Runs the deferred announcements of a geometry change that started from `oldRect`.
    void announceRectChange(const Rect& oldRect);
    // Shifts every live descendant and its text-event areas, without events.
    void translateDescendants(const Point& offset);
    // The state bit's value as the tree and the UI manager give it now.
    bool computeState(Fw::WidgetState state, bool htmlValue) const;
    // Active, Disabled or Hidden from the widget's own properties and the parent's value of that state.
    bool inheritedState(Fw::WidgetState state, bool parentValue) const;
    // The parent's value of an inherited state, read without walking up to the root.
    bool parentState(Fw::WidgetState state) const;
    // Stores the state's value; an inherited one reaches the children first.
    void applyState(Fw::WidgetState state, bool value);
    // Stores the state's value alone and runs what its change sets off.
    void storeState(Fw::WidgetState state, bool value);
    // A child that a focus search may pick.
    static bool canTakeFocus(const UIWidgetPtr& child);
    // Whether `children` holds this very widget.
    bool listsChild(const UIWidget* child) const;
    // False, with a traced warning, for a child that would make the tree a cycle (this widget or one of its
    // ancestors) or that the 16-bit child index could not number.
    bool canTakeChild(const UIWidgetPtr& child, std::string_view verb) const;
    void renumberChildren(size_t from, size_t to);
    // Erases the entry of the child's id only when it names that child: a later child of the same id keeps it.
    void eraseChildIdEntry(const std::string& childId, const UIWidget* child);
    // Shows the child's document node in the same place as the child, when both have one.
    void mirrorChildNodeAt(const UIWidgetPtr& child, size_t position);
    // A layout created for the first child.
    void ensureLayout();
    // Updates the parent's layout, and a flex parent's item sizes.
    void onMarginChange();
    // The "!" children of the node become plain attributes with their values computed by Lua.
    static void evaluateStyleExpressions(const MWMLNodePtr& styleNode);
    // The queued restyle of a state change made while a style applied.
    void runQueuedRestyle();
    // The state style of the current states: the style's values of what the last one changed, then every
    // matching "$" child of the style in order; null when there is none of either.
    MWMLNodePtr computeStateStyle() const;
    bool matchesStateConditions(std::string_view conditions) const;
    // The first-style focus rule of the widget's first style application.
    void focusOnFirstStyle();
    // The two passes of the base attribute reader: the "@" and "&" Lua fields, then the attribute keys.
    void applyLuaFieldAttributes(const StyleAttributes& attributes);
    void applyAttributes(const StyleAttributes& attributes);
    static uint8_t limitedDrawOrder(uint8_t order) { return order <= 4 ? order : 4; }
    // The attribute keys of the base reader: those of every widget (style/basestylekeys.cpp) and those of the
    // CSS box model and the flexible box (style/boxstylekeys.cpp).
    static std::span<const StyleKey> baseStyleKeys();
    static std::span<const StyleKey> boxStyleKeys();
    // The keys of the image pass (style/imagestylekeys.cpp) and of the text pass (style/textstylekeys.cpp).
    static std::span<const StyleKey> imageStyleKeys();
    static std::span<const StyleKey> textStyleKeys();
    // The children of the style node that are not null, in order, each with the pass and reader of its key
    // (uiwidgetstyle.cpp).
    static StyleAttributes styleAttributesOf(const MWMLNode& styleNode);
    // A margin side from its style text: a number, or "auto".
    void applyStyleMargin(BoxSide side, const std::string& text);
    // "layout": the layout's type and the layout's own attributes (style/uiwidgetlayoutstyle.cpp).
    void applyStyleLayout(const MWMLNodePtr& node);
    // "anchors.<what>": an anchor of this widget in its parent's anchor layout.
    void applyStyleAnchor(std::string_view what, const MWMLNodePtr& node);

    // What the searches of the tree read of every widget, in one cache line; the other fields follow in the
    // order of the record.
    Rect m_rect;
    uint64_t m_properties{PropEnabled | PropVisible | PropFocusable | PropFirstOnStyle};
    UIWidgetList m_children;

    std::string m_id;
    std::string m_htmlId;
    int32_t m_actionId{0};
    UIWidgetPtr m_parent;
    HtmlNodePtr m_htmlNode;
    uint32_t m_htmlDocumentId{0};
    MWMLNodePtr m_style;
    std::string m_source;
    int16_t m_childIndex{-1};
    uint8_t m_eventListeners{0};
    Point m_virtualOffset;
    Size m_minSize{-1, -1};
    Size m_maxSize{-1, -1};

    // The HTML layout block (the HTML interface owns its meaning).
    DisplayType m_display{DisplayInline};
    DisplayType m_savedDisplay{DisplayInline};
    uint8_t m_floatType{0};
    uint8_t m_clearType{0};
    uint8_t m_justifyItems{0};
    OverflowType m_overflow{OverflowHidden};
    PositionType m_positionType{PositionStatic};
    bool m_inFlexLayout{false};
    Fw::AlignmentFlag m_placement{Fw::AlignNone};
    HtmlSize m_cssWidth;
    HtmlSize m_cssHeight;
    HtmlSize m_lineHeight;
    BoxEdges<HtmlSize> m_positionOffsets;
    FlexDirection m_flexDirection{FlexDirection::Row};
    FlexWrap m_flexWrap{FlexWrap::NoWrap};
    JustifyContent m_justifyContent{JustifyContent::FlexStart};
    AlignItems m_alignItems{AlignItems::Stretch};
    AlignContent m_alignContent{AlignContent::Stretch};
    int32_t m_rowGap{0};
    int32_t m_columnGap{0};
    int32_t m_order{0};
    float m_flexGrow{0.0f};
    float m_flexShrink{1.0f};
    FlexBasis m_flexBasis;
    AlignSelf m_alignSelf{AlignSelf::Auto};
    bool m_inHtmlFlow{true};

    UILayoutPtr m_layout;
    UIWidgetList m_lockedChildren;
    UIWidgetPtr m_focusedChild;
    absl::flat_hash_map<std::string, UIWidgetPtr> m_childrenById;
    absl::flat_hash_map<std::string, std::function<void()>> m_onDestroyCallbacks;
    int32_t m_insertIndex{-1};
    Timer m_clickTimer;
    Fw::FocusReason m_lastFocusReason{Fw::ActiveFocusReason};
    Fw::AutoFocusPolicy m_autoFocusPolicy{Fw::AutoFocusLast};
    PainterShaderProgramPtr m_shader;
    uint8_t m_backgroundDrawOrder{0};
    uint8_t m_imageDrawOrder{0};
    uint8_t m_iconDrawOrder{0};
    uint8_t m_borderDrawOrder{0};
    MWMLNodePtr m_stateStyle;
    // Restyles in a row, each queued by the one before, and restyles nested in the application of another.
    uint8_t m_queuedRestyles{0};
    uint8_t m_nestedRestyles{0};
    uint32_t m_states{Fw::DefaultState};
    Color m_color;
    Color m_backgroundColor{0, 0, 0, 0};
    Rect m_backgroundRect;
    TexturePtr m_iconTexture;
    Color m_iconColor;
    Rect m_iconRect;
    Rect m_iconClip;
    Fw::AlignmentFlag m_iconAlign{Fw::AlignNone};
    // Moves the icon after it was placed by its rect or its alignment.
    Point m_iconOffset;
    BoxEdges<Color> m_borderColor;
    BoxEdges<int32_t> m_borderWidth;
    BoxEdges<int32_t> m_margin;
    BoxEdges<int32_t> m_padding;
    BoxEdges<bool> m_marginAuto;
    float m_opacity{1.0f};
    float m_rotation{0.0f};
    uint16_t m_autoRepeatDelay{500};
    Point m_lastClickPosition;
    uint8_t m_textDrawOrder{0};

    // The image block (the widget's image code owns it).
    TexturePtr m_imageTexture;
    // The file shown; Base64 data leaves it as it was.
    std::string m_imageSource;
    Rect m_imageClip;
    Rect m_imageRect;
    Color m_imageColor;
    BoxEdges<int32_t> m_imageBorder;
    // The widget's own animation, with the individual-animation property.
    Timer m_imageAnimationTimer;
    uint32_t m_imageAnimationFrame{0};
    // Made by the first draw: most widgets never draw an image.
    CoordsBufferPtr m_imageCoords;
    // The screen rect and the texture's atlas region that the image quads were built for.
    Rect m_imageCachedRect;
    const AtlasRegion* m_imageAtlasRegion{nullptr};

    // The text block (the widget's text code owns it).
    std::string m_text;
    std::string m_drawText;
    Fw::AlignmentFlag m_textAlign{Fw::AlignCenter};
    Point m_textOffset;
    std::string m_textOverflowCharacter{"..."};
    uint16_t m_textOverflowLength{0};
    BitmapFontPtr m_font;
    Size m_textSize{-1, -1};
    std::vector<Point> m_glyphPositions;
    std::vector<Rect> m_glyphRects;
    // Made by the first draw of a text.
    CoordsBufferPtr m_textCoords;
    // The font texture's atlas region that the glyph quads were built for.
    const AtlasRegion* m_textAtlasRegion{nullptr};
    // The screen rect that the glyph quads were built for.
    Rect m_textCachedRect;
    std::vector<TextEventArea> m_textEventAreas;
    float m_fontScale{1.0f};
    std::vector<TextEvent> m_textEvents;
    CoordsBufferPtr m_textUnderline;
    // What pieces of a coloured text without a colour of their own take: the widget colour.
    Color m_baseTextColor;
    TextColorRuns m_textColorRuns;
    TextColorRuns m_drawTextColorRuns;
    ColoredCoordsBuffers m_textColorCoords;
    TextWrapOptions m_textWrapOptions;
    int32_t m_ttfStrokeWidth{0};
    Color m_ttfStrokeColor{Color::black};
    std::string m_ttfFontPath;
    int32_t m_ttfFontSize{0};
};
