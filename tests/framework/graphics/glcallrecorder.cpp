/*
 * Puts a recording forwarder between the graphics code and the driver for two kinds of OpenGL
 * functions. Building a recorder makes it the current one and swaps the GLEW pointers; destroying
 * it puts them back. The forwarders for the OpenGL 1.1 functions are ordinary definitions that
 * stay in place for the whole run and record only while there is a current recorder. Both kinds
 * note the name first and then pass the arguments on unchanged, so the calls still take effect.
 */
#include "glcallrecorder.h"

#include <GL/glew.h>
#include <algorithm>
#include <dlfcn.h>
#include <stdexcept>

namespace {

// The recorder that gets the names, or null when none lives. There may be one at a time: a second
// installation would save the forwarders as the real functions, and they would then call
// themselves.
GLCallRecorder* g_recorder = nullptr;

// Without a recorder the call goes on to the driver unrecorded, which the OpenGL 1.1 forwarders
// need as they cannot be removed.
void record(const char* name)
{
    if (g_recorder) g_recorder->record(name);
}

// One GLEW entry point: the pointer variable is replaced by a forwarder that records the call.
template <auto* Pointer, typename Function = std::remove_pointer_t<decltype(Pointer)>> struct GlewHook;

// Takes the result and argument types apart from the pointer's own type, so one template fits
// every entry point. The address of the pointer variable is a template argument, which gives each
// function its own real and name.
template <auto* Pointer, typename Result, typename... Args> struct GlewHook<Pointer, Result(GLAPIENTRY*)(Args...)>
{
    static inline Result(GLAPIENTRY* real)(Args...) = nullptr;
    static inline const char* name = nullptr;

    static Result GLAPIENTRY forward(Args... args)
    {
        record(name);
        // Returning the call directly also works where Result is void.
        return real(args...);
    }
    static void install(const char* hookName)
    {
        name = hookName;
        // Saved before the variable is overwritten. forward calls whatever stood here, so GLEW
        // must have been initialised before a recorder is built.
        real = *Pointer;
        *Pointer = &forward;
    }
    static void uninstall() { *Pointer = real; }
};

// clang-format off
#define MARLWICK_GLEW_HOOKS(X) \
    X(ActiveTexture) \
    X(AttachShader) \
    X(BindAttribLocation) \
    X(BindFramebuffer) \
    X(BlendEquation) \
    X(BlendFuncSeparate) \
    X(CheckFramebufferStatus) \
    X(CompileShader) \
    X(CreateProgram) \
    X(CreateShader) \
    X(DeleteFramebuffers) \
    X(DeleteProgram) \
    X(DeleteShader) \
    X(DetachShader) \
    X(DisableVertexAttribArray) \
    X(EnableVertexAttribArray) \
    X(FramebufferTexture2D) \
    X(GenFramebuffers) \
    X(GenerateMipmap) \
    X(GetUniformLocation) \
    X(LinkProgram) \
    X(ShaderSource) \
    X(Uniform1f) \
    X(Uniform1i) \
    X(Uniform2f) \
    X(Uniform4f) \
    X(UniformMatrix3fv) \
    X(UseProgram) \
    X(VertexAttribPointer)
// clang-format on

void installHooks()
{
// For ActiveTexture this becomes GlewHook<&__glewActiveTexture>::install("glActiveTexture"), so
// calls are recorded under their usual OpenGL names.
#define MARLWICK_INSTALL(name) GlewHook<&__glew##name>::install("gl" #name);
    MARLWICK_GLEW_HOOKS(MARLWICK_INSTALL)
#undef MARLWICK_INSTALL
}

void uninstallHooks()
{
#define MARLWICK_UNINSTALL(name) GlewHook<&__glew##name>::uninstall();
    MARLWICK_GLEW_HOOKS(MARLWICK_UNINSTALL)
#undef MARLWICK_UNINSTALL
}

// RTLD_NEXT starts the search behind this executable. An ordinary lookup could find the forwarder
// defined below, which would then call itself without end.
template <typename Function> Function driverFunction(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) throw std::runtime_error(std::string("the OpenGL library has no ") + name);
    return reinterpret_cast<Function>(symbol);
}

} // namespace

GLCallRecorder::GLCallRecorder()
{
    g_recorder = this;
    installHooks();
}

GLCallRecorder::~GLCallRecorder()
{
    // The GLEW pointers go back first, so code that runs after the recorder calls the driver
    // directly again.
    uninstallHooks();
    g_recorder = nullptr;
}

// Compares whole names: glEnable does not count glEnableVertexAttribArray. A function that was not
// called gives 0.
size_t GLCallRecorder::count(std::string_view name) const
{
    return static_cast<size_t>(std::count(m_calls.begin(), m_calls.end(), name));
}

std::string GLCallRecorder::text() const
{
    std::string all;
    for (const std::string& call : m_calls)
        all.append(all.empty() ? "" : " ").append(call);
    return all;
}

// The OpenGL 1.1 functions the graphics code calls, in front of the driver's.
#define MARLWICK_FORWARD(name, params, args)                                                                           \
    extern "C" void GLAPIENTRY name params                                                                             \
    {                                                                                                                  \
        static const auto driver = driverFunction<void(GLAPIENTRY*) params>(#name);                                    \
        record(#name);                                                                                                 \
        driver args;                                                                                                   \
    }

// Each forwarder looks its driver function up on the first call and keeps it in a static. The
// macro returns nothing, so it fits only functions without a result. A function that is not in
// this list, such as glGetIntegerv, reaches the driver unrecorded, so reading state back leaves no
// trace in the calls.
MARLWICK_FORWARD(glBindTexture, (GLenum target, GLuint texture), (target, texture))
MARLWICK_FORWARD(glBlendFunc, (GLenum source, GLenum destination), (source, destination))
MARLWICK_FORWARD(glClear, (GLbitfield mask), (mask))
MARLWICK_FORWARD(glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
MARLWICK_FORWARD(glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
MARLWICK_FORWARD(glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
MARLWICK_FORWARD(glDisable, (GLenum capability), (capability))
MARLWICK_FORWARD(glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
MARLWICK_FORWARD(glEnable, (GLenum capability), (capability))
MARLWICK_FORWARD(glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
MARLWICK_FORWARD(glLineWidth, (GLfloat width), (width))
MARLWICK_FORWARD(glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
MARLWICK_FORWARD(glTexImage2D,
                 (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels),
                 (target, level, internalFormat, width, height, border, format, type, pixels))
MARLWICK_FORWARD(glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))
MARLWICK_FORWARD(glTexSubImage2D,
                 (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                  GLenum type, const void* pixels),
                 (target, level, x, y, width, height, format, type, pixels))
MARLWICK_FORWARD(glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
MARLWICK_FORWARD(glReadPixels,
                 (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
                 (x, y, width, height, format, type, pixels))
