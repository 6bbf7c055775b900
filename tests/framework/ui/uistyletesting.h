#pragma once

#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/stdext/string.h"
#include "support/resourcefixture.h"
#include "uitesting.h"

#include <sstream>
#include <string>
#include <string_view>

// Widget classes of the scripts, as modules declare them: a global table with a "create" function. UIButton
// and UIWindow make plain widgets; UIRecorder's widgets write their "onCreate", "onStyleApply" and "onSetup"
// calls to `trail`.
inline constexpr std::string_view kScriptWidgetClasses = R"(
    UIButton = { create = function() return UIWidget.create() end }
    UIWindow = { create = function() return UIWidget.create() end }
    UIRecorder = { create = function()
        local widget = UIWidget.create()
        widget.onCreate = function(self) table.insert(trail, 'create') end
        widget.onStyleApply = function(self, name) table.insert(trail, 'style:' .. name) end
        widget.onSetup = function(self) table.insert(trail, 'setup:' .. self:getId()) end
        return widget
    end }
)";

// The UI test with the script widget classes, and helpers that read styles and layouts from text.
template <class Base = testing::Test> class StyleTestOn : public UITestOn<Base>
{
protected:
    void SetUp() override
    {
        UITestOn<Base>::SetUp();
        this->run(kScriptWidgetClasses);
    }

    // The text as a document whose source is `source`.
    static MWMLDocumentPtr document(std::string_view text, const std::string& source = "/styles/test.mwui")
    {
        std::istringstream in{std::string(text)};
        return MWMLDocument::parse(in, source);
    }
    // Registers the style declarations of the text, as an imported style document.
    static void declare(std::string_view text, const std::string& source = "/styles/test.mwui")
    {
        g_ui.importStylesFromDocument(document(text, source));
    }
    // The main widget of the layout text, under the root.
    UIWidgetPtr load(std::string_view text) { return g_ui.loadUIFromString(std::string(text), this->root()); }
    // A plain widget under the root whose style holds the attributes, one "key: value" to a line.
    UIWidgetPtr styled(std::string_view attributes)
    {
        std::string text = "UIWidget\n  id: styled\n";
        for (const std::string& line : stdext::split(attributes, "\n"))
            text += "  " + line + "\n";
        return load(text);
    }
};

using StyleTest = StyleTestOn<>;

// With a work directory whose files the test writes under "work/".
class StyleFileTest : public StyleTestOn<ResourceTest>
{
protected:
    void SetUp() override
    {
        StyleTestOn<ResourceTest>::SetUp();
        mountWorkDir();
    }
    void writeWorkFile(const std::string& name, std::string_view content) { m_temp.write("work" + name, content); }
};
