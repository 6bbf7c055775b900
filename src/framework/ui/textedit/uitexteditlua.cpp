/*
 * Exposes UITextEdit to scripts by filling the global g_lua with pairs of a name and a function.
 * The class is entered first with UIWidget as its base, then a factory for new objects, then the
 * member functions. Apart from the factory and the cursor setter, which are lambdas, every entry
 * hands over a member pointer, so there is no adapting code in between. The quoted names are what
 * scripts call: a C++ method can be renamed without touching them, while changing a string breaks
 * its callers.
 */
#include "framework/luaengine/luabinder.h"
#include "framework/luafunctions.h"
#include "framework/ui/textedit/uitextedit.h"

// The script API of UITextEdit in its registration order.
void registerUITextEditLuaFunctions()
{
    using E = UITextEdit;
    g_lua.registerClass<E, UIWidget>();
    // The factory only builds the object under shared ownership; it sets no parent, text or style.
    g_lua.bindStaticFunction<E>("create", [] { return std::make_shared<E>(); });
    // The C++ method takes one more flag between these two arguments and the lambda fixes it to
    // false, so a script call with 5 and true becomes setCursorPos(5, false, true). A plain member
    // pointer would need all three from the script.
    g_lua.bindMemberFunction<E>("setCursorPos", [](const std::shared_ptr<E>& e, int32_t pos, bool focusCursor) {
        e->setCursorPos(pos, false, focusCursor);
    });
    g_lua.bindMemberFunction<E>("getCursorPos", &E::getCursorPos);
    g_lua.bindMemberFunction<E>("setSelection", &E::setSelection);
    g_lua.bindMemberFunction<E>("selectAll", &E::selectAll);
    g_lua.bindMemberFunction<E>("clearSelection", &E::clearSelection);
    g_lua.bindMemberFunction<E>("getSelection", &E::getSelection);
    g_lua.bindMemberFunction<E>("getSelectionStart", &E::getSelectionStart);
    g_lua.bindMemberFunction<E>("getSelectionEnd", &E::getSelectionEnd);
    g_lua.bindMemberFunction<E>("hasSelection", &E::hasSelection);
    g_lua.bindMemberFunction<E>("setSelectionColor", &E::setSelectionColor);
    g_lua.bindMemberFunction<E>("getSelectionColor", &E::getSelectionColor);
    g_lua.bindMemberFunction<E>("setSelectionBackgroundColor", &E::setSelectionBackgroundColor);
    g_lua.bindMemberFunction<E>("getSelectionBackgroundColor", &E::getSelectionBackgroundColor);
    g_lua.bindMemberFunction<E>("setCursorVisible", &E::setCursorVisible);
    g_lua.bindMemberFunction<E>("isCursorVisible", &E::isCursorVisible);
    g_lua.bindMemberFunction<E>("setChangeCursorImage", &E::setChangeCursorImage);
    g_lua.bindMemberFunction<E>("isChangingCursorImage", &E::isChangingCursorImage);
    g_lua.bindMemberFunction<E>("setTextHidden", &E::setTextHidden);
    g_lua.bindMemberFunction<E>("isTextHidden", &E::isTextHidden);
    g_lua.bindMemberFunction<E>("setShiftNavigation", &E::setShiftNavigation);
    g_lua.bindMemberFunction<E>("isShiftNavigation", &E::isShiftNavigation);
    g_lua.bindMemberFunction<E>("setMultiline", &E::setMultiline);
    g_lua.bindMemberFunction<E>("isMultiline", &E::isMultiline);
    g_lua.bindMemberFunction<E>("setEditable", &E::setEditable);
    g_lua.bindMemberFunction<E>("isEditable", &E::isEditable);
    g_lua.bindMemberFunction<E>("setSelectable", &E::setSelectable);
    g_lua.bindMemberFunction<E>("isSelectable", &E::isSelectable);
    g_lua.bindMemberFunction<E>("setValidCharacters", &E::setValidCharacters);
    g_lua.bindMemberFunction<E>("setMaxLength", &E::setMaxLength);
    g_lua.bindMemberFunction<E>("getMaxLength", &E::getMaxLength);
    g_lua.bindMemberFunction<E>("setPlaceholder", &E::setPlaceholder);
    g_lua.bindMemberFunction<E>("setPlaceholderColor", &E::setPlaceholderColor);
    g_lua.bindMemberFunction<E>("setTextVirtualOffset", &E::setTextVirtualOffset);
    g_lua.bindMemberFunction<E>("getTextVirtualOffset", &E::getTextVirtualOffset);
    g_lua.bindMemberFunction<E>("getTextVirtualSize", &E::getTextVirtualSize);
    g_lua.bindMemberFunction<E>("getTextTotalSize", &E::getTextTotalSize);
    g_lua.bindMemberFunction<E>("moveCursorHorizontally", &E::moveCursorHorizontally);
    // True moves up, false down. Going up from the first line puts the cursor at position 0, going
    // down from the last line puts it at the end of the text.
    g_lua.bindMemberFunction<E>("moveCursorVertically", &E::moveCursorVertically);
    g_lua.bindMemberFunction<E>("appendText", &E::appendText);
    g_lua.bindMemberFunction<E>("wrapText", &E::wrapText);
    g_lua.bindMemberFunction<E>("removeCharacter", &E::removeCharacter);
    g_lua.bindMemberFunction<E>("blinkCursor", &E::blinkCursor);
    g_lua.bindMemberFunction<E>("del", &E::del);
    g_lua.bindMemberFunction<E>("copy", &E::copy);
    g_lua.bindMemberFunction<E>("cut", &E::cut);
    g_lua.bindMemberFunction<E>("paste", &E::paste);
    g_lua.bindMemberFunction<E>("getDisplayedText", &E::getDisplayedText);
    // Settles the text layout before it answers, so it is more than a plain read. With no
    // displayed text or no font the answer is 0.
    g_lua.bindMemberFunction<E>("getTextPos", &E::getTextPos);
}
