#pragma once

#include "framework/app/threadpool.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/image.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "uitesting.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The interface drawn for real: the graphics on the window's context, the draw pools, and the demo's
// bitmap font "sans-11" as every widget's font. `screen` records the interface pool as the logic loop does,
// draws it as the render loop does and reads the picture back.
class UIScreenTest : public UITestOn<TextureFileTest>
{
protected:
    void SetUp() override
    {
        UITestOn<TextureFileTest>::SetUp();
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        copyDemoFont("sans-11.mwfont");
        copyDemoFont("sans-11.png");
        g_drawPool.init();
        ASSERT_TRUE(g_fonts.importFont("/fonts/sans-11.mwfont"));
        g_fonts.setDefaultWidgetFont(g_fonts.getFont("sans-11"));
    }
    void TearDown() override
    {
        g_fonts.setDefaultWidgetFont(nullptr);
        g_fonts.clearFonts();
        g_drawPool.terminate();
        UITestOn<TextureFileTest>::TearDown();
    }

    static void resizeScreen(const Size& size)
    {
        g_drawPool.get(DrawPoolType::FOREGROUND)->resize(size);
        g_ui.resize(size);
    }

    void copyDemoFont(const std::string& name)
    {
        const char* sourceDir = std::getenv("MARLWICK_TEST_SOURCE_DIR");
        std::ifstream in(std::filesystem::path(sourceDir ? sourceDir : ".") / "data" / "fonts" / name,
                         std::ios::binary);
        ASSERT_TRUE(in) << name;
        m_temp.write("work/fonts/" + name, std::string(std::istreambuf_iterator<char>(in), {}));
    }

    static ImagePtr screen()
    {
        g_ui.render(DrawPoolType::FOREGROUND);
        g_drawPool.draw();
        g_drawPool.get(DrawPoolType::FOREGROUND)->getFrameBuffer()->doScreenshot("interface.png");
        g_asyncPool.wait();
        return Image::load("/interface.png");
    }
};
