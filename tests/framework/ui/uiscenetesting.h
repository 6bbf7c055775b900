#pragma once

#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "interfacescreenshot.h"
#include "uitesting.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The interface on a screen of `size` as the program draws it: a work directory holding the demo's "sans-11"
// glyph sheet as the default widget font, the interface pool recorded by the UI manager, drawn by the main
// thread and read back through the pool's screenshot.
class UISceneTest : public UITestOn<TextureFileTest>
{
protected:
    explicit UISceneTest(const Size& size) : m_size(size) {}

    void SetUp() override
    {
        UITestOn<TextureFileTest>::SetUp();
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        copyDemoFont("sans-11.mwfont");
        copyDemoFont("sans-11.png");
        g_drawPool.init();
        ASSERT_TRUE(g_fonts.importFont("/fonts/sans-11.mwfont"));
        g_fonts.setDefaultWidgetFont(g_fonts.getFont("sans-11"));
        g_drawPool.get(DrawPoolType::FOREGROUND)->resize(m_size);
        g_ui.resize(m_size);
    }
    void TearDown() override
    {
        g_fonts.setDefaultWidgetFont(nullptr);
        g_fonts.clearFonts();
        g_drawPool.terminate();
        UITestOn<TextureFileTest>::TearDown();
    }

    void copyDemoFont(const std::string& name)
    {
        const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
        std::ifstream in(std::filesystem::path(sourceDir ? sourceDir : ".") / "data" / "fonts" / name,
                         std::ios::binary);
        ASSERT_TRUE(in) << name;
        m_temp.write("work/fonts/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    static ImagePtr screen() { return interfaceScreenshot("interface.png"); }

private:
    Size m_size;
};
