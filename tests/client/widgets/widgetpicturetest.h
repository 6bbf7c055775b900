#pragma once

#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/texturetesting.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uitesting.h"

// Widgets loaded from a layout, recorded into the interface pool of a screen of that size by the UI manager,
// drawn by the main thread and read back through the pool's screenshot into the write directory.
class WidgetPictureTest : public UITestOn<TextureFileTest>
{
protected:
    explicit WidgetPictureTest(const Size& screen) : m_screen(screen) {}

    void SetUp() override
    {
        UITestOn<TextureFileTest>::SetUp();
        ASSERT_TRUE(g_resources.setWriteDir(dir("write")));
        g_drawPool.init();
        g_drawPool.get(DrawPoolType::FOREGROUND)->resize(m_screen);
        g_ui.resize(m_screen);
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        UITestOn<TextureFileTest>::TearDown();
    }

private:
    Size m_screen;
};
