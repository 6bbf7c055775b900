#pragma once

#include "framework/geometry/size.h"

#include <atomic>
#include <cstdint>
#include <string>

// Starts and stops the graphics side once a window exists: records what the OpenGL driver reports, loads
// the extension entry points, fixes the largest texture size the program may use and creates the painter.
// Without an OpenGL context (the window was made for the Vulkan renderer) it skips OpenGL but still
// creates the painter, so that code reading it keeps working.
class Graphics
{
public:
    // May run again after a late OpenGL context; the painter is then made anew.
    void init();
    void terminate();
    void resize(const Size& size) { m_viewportSize = size; }

    // Read by destructors on any thread to decide whether OpenGL objects must still be deleted.
    bool isInitialized() const { return m_initialized.load(std::memory_order_acquire); }
    int getMaxTextureSize() const { return m_maxTextureSize; }
    int getAlphaBits() const { return m_alphaBits; }
    const std::string& getExtensions() const { return m_extensions; }

    Size getViewportSize() const { return m_viewportSize; }
    std::string getVendor() const { return m_vendor; }
    std::string getRenderer() const { return m_renderer; }
    std::string getVersion() const { return m_version; }

private:
    void readDriverStrings();
    void initGlew();
    // The painter and the texture manager's empty texture, with or without a context.
    void createPainter();

    std::atomic<bool> m_initialized{false};
    std::string m_vendor;
    std::string m_renderer;
    std::string m_version;
    std::string m_extensions;
    int m_maxTextureSize = -1;
    int m_alphaBits = 0;
    Size m_viewportSize;
};

extern Graphics g_graphics;
