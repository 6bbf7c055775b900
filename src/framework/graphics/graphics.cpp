/*
 * Brings the graphics side up and takes it down again. With an OpenGL context, init reads the
 * driver strings, loads the entry points, applies the driver's limits, creates the painter and
 * then compiles the waiting shaders. Without one it only settles a texture size limit and creates
 * the painter. Both paths go through createPainter, which also starts the texture manager and the
 * fonts that terminate later stops.
 */
#include "framework/graphics/graphics.h"

#include "framework/core/logger.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/platform/platformwindow.h"

#include <GL/glew.h>

Graphics g_graphics;

namespace {
constexpr int kMaxTextureSizeWithoutContext = 16384;

const char* driverString(GLenum name)
{
    return reinterpret_cast<const char*>(glGetString(name));
}
} // namespace

void Graphics::init()
{
    if (!g_window.hasGLContext()) {
        if (m_maxTextureSize == -1) m_maxTextureSize = kMaxTextureSizeWithoutContext;
        createPainter();
        g_logger.info("graphics in Vulkan mode: OpenGL initialization skipped");
        return;
    }

    readDriverStrings();
    g_logger.info("GPU {}", m_renderer);
    g_logger.info("OpenGL {}", m_version);
    // Needs the context to be current, and must run before any use of the entry points it loads,
    // such as the frame buffer functions.
    initGlew();

    glEnable(GL_BLEND);

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // A limit set earlier can only be lowered: 16384 from a run without a context becomes 8192 on
    // a driver that reports 8192, and stays 16384 on one that reports 32768.
    if (m_maxTextureSize == -1 || m_maxTextureSize > maxTextureSize) m_maxTextureSize = maxTextureSize;

    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    m_alphaBits = alphaBits;

    createPainter();
    // Scripts may have registered shaders before the context existed (the Vulkan fallback makes it late).
    g_shaders.compileDeferredShaders();
}

void Graphics::readDriverStrings()
{
    // glGetString can return null, for example for GL_EXTENSIONS in a core profile. The member
    // then keeps its value, since a std::string must not be assigned a null pointer.
    if (const char* vendor = driverString(GL_VENDOR)) m_vendor = vendor;
    if (const char* renderer = driverString(GL_RENDERER)) m_renderer = renderer;
    if (const char* version = driverString(GL_VERSION)) m_version = version;
    if (const char* extensions = driverString(GL_EXTENSIONS)) m_extensions = extensions;
}

void Graphics::initGlew()
{
    const GLenum result = glewInit();
    if (result != GLEW_OK)
        g_logger.fatal("Unable to init GLEW: {}", reinterpret_cast<const char*>(glewGetErrorString(result)));

    // Old drivers offer frame buffers only as the EXT extension, whose entry points behave the same.
    if (GLEW_EXT_framebuffer_object && !GLEW_ARB_framebuffer_object) {
        // Has to follow glewInit, which fills in these same pointers.
        glGenFramebuffers = glGenFramebuffersEXT;
        glDeleteFramebuffers = glDeleteFramebuffersEXT;
        glBindFramebuffer = glBindFramebufferEXT;
        glFramebufferTexture2D = glFramebufferTexture2DEXT;
        glCheckFramebufferStatus = glCheckFramebufferStatusEXT;
        glGenerateMipmap = glGenerateMipmapEXT;
    }
}

void Graphics::createPainter()
{
    m_initialized.store(true, std::memory_order_release);
    g_painter = std::make_unique<Painter>();
    g_textures.init();
    g_fonts.init();
}

void Graphics::terminate()
{
    g_painter.reset();
    g_fonts.terminate();
    g_textures.terminate();
    // Cleared last, so that destructors set off by the lines above still see an initialized state
    // and delete their OpenGL objects.
    m_initialized.store(false, std::memory_order_release);
}
