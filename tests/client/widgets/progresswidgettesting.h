#pragma once

#include "client/widgets/progresswidgetslua.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/ui/capturingdrawrecorder.h"
#include "framework/ui/uitesting.h"

#include <gmock/gmock.h>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// The UI test with the progress widget classes and a 100x100 root that records into a capturing recorder.
class ProgressWidgetTest : public UITest
{
protected:
    void SetUp() override
    {
        UITest::SetUp();
        registerProgressWidgetsLuaFunctions();
        g_ui.resize({100, 100});
        g_ui.setDrawRecorder(&m_recorder);
    }
    void TearDown() override
    {
        for (const auto& widget : m_widgets)
            if (!widget->isDestroyed()) widget->destroy();
        m_widgets.clear();
        g_ui.setDrawRecorder(nullptr);
        UITest::TearDown();
    }

    // A widget of the class under the root, at the rect.
    template <class W> std::shared_ptr<W> place(const Rect& rect)
    {
        auto widget = std::make_shared<W>();
        root()->addChild(widget);
        widget->setRect(rect);
        m_widgets.push_back(widget);
        return widget;
    }

    // The first tokens of the recorded triangle lines (their corners), and how many of them have the colour.
    std::vector<std::string> drawTriangles(const UIWidgetPtr& widget)
    {
        widget->drawSelf(DrawPoolType::FOREGROUND);
        std::vector<std::string> corners;
        m_colours.clear();
        for (const std::string& line : m_recorder.take()) {
            if (!line.starts_with("triangle")) continue;
            std::istringstream in(line);
            std::string token;
            in >> token;
            corners.push_back(token);
            m_colours.push_back(line);
        }
        return corners;
    }
    int countColoured(const Color& color) const
    {
        std::ostringstream out;
        out << color;
        int count = 0;
        for (const std::string& line : m_colours)
            count += line.find(" " + out.str() + " ") != std::string::npos;
        return count;
    }

    // A style node holding the attributes, one "key: value" to a line.
    static MWMLNodePtr style(std::string_view attributes)
    {
        std::istringstream in("Style\n" + std::string(attributes));
        return MWMLDocument::parse(in, "/styles/test.mwui")->children().front();
    }

    CapturingDrawRecorder m_recorder;

private:
    std::vector<UIWidgetPtr> m_widgets;
    std::vector<std::string> m_colours;
};
