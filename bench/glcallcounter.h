#pragma once

// Counts the OpenGL calls that drawing makes, by entry point, while a GLCallCount is alive. The entry points
// that GLEW reaches through its function pointers are counted by swapping the pointer for the count's
// lifetime; the OpenGL 1.1 ones that link straight to the driver are defined here as well, which makes the
// program's own calls go through a forwarder to the driver's (one indirect call, counted or not). Include
// this header in one benchmark file only.
#include <GL/glew.h>
#include <cstdint>
#include <dlfcn.h>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace glcount {

inline bool g_counting = false;
inline std::map<std::string, uint64_t> g_calls;

inline void note(const char* name)
{
    if (g_counting) ++g_calls[name];
}

template <typename Function> Function driverEntry(const char* name)
{
    static_assert(sizeof(Function) == sizeof(void*));
    void* const entry = dlsym(RTLD_NEXT, name);
    Function function;
    __builtin_memcpy(&function, &entry, sizeof(entry));
    return function;
}

// One GLEW pointer's counting stand-in: the original is kept while the pointer names the stand-in.
template <auto& Pointer, const char* Name, typename = std::remove_reference_t<decltype(Pointer)>> struct Counted;
template <auto& Pointer, const char* Name, typename Result, typename... Args>
struct Counted<Pointer, Name, Result(GLAPIENTRY*)(Args...)>
{
    static inline Result(GLAPIENTRY* original)(Args...) = nullptr;
    static Result GLAPIENTRY call(Args... args)
    {
        note(Name);
        return original(args...);
    }
    static void install()
    {
        original = Pointer;
        Pointer = &call;
    }
    static void uninstall() { Pointer = original; }
};

#define MARLWICK_COUNTED_GLEW(entry)                                                                                   \
    inline constexpr char k##entry[] = "gl" #entry;                                                                    \
    using Counted##entry = Counted<__glew##entry, k##entry>;
MARLWICK_COUNTED_GLEW(ActiveTexture)
MARLWICK_COUNTED_GLEW(BlendEquation)
MARLWICK_COUNTED_GLEW(BlendFuncSeparate)
MARLWICK_COUNTED_GLEW(BindFramebuffer)
MARLWICK_COUNTED_GLEW(DisableVertexAttribArray)
MARLWICK_COUNTED_GLEW(EnableVertexAttribArray)
MARLWICK_COUNTED_GLEW(Uniform1f)
MARLWICK_COUNTED_GLEW(Uniform1i)
MARLWICK_COUNTED_GLEW(Uniform2f)
MARLWICK_COUNTED_GLEW(Uniform4f)
MARLWICK_COUNTED_GLEW(UniformMatrix3fv)
MARLWICK_COUNTED_GLEW(UseProgram)
MARLWICK_COUNTED_GLEW(VertexAttribPointer)
#undef MARLWICK_COUNTED_GLEW

template <typename... Entries> struct EntryList
{
    static void install() { (Entries::install(), ...); }
    static void uninstall() { (Entries::uninstall(), ...); }
};
using CountedEntries =
    EntryList<CountedActiveTexture, CountedBlendEquation, CountedBlendFuncSeparate, CountedBindFramebuffer,
              CountedDisableVertexAttribArray, CountedEnableVertexAttribArray, CountedUniform1f, CountedUniform1i,
              CountedUniform2f, CountedUniform4f, CountedUniformMatrix3fv, CountedUseProgram,
              CountedVertexAttribPointer>;

} // namespace glcount

// Counts every call made while it lives; `total` and `byName` read what was counted so far.
class GLCallCount
{
public:
    GLCallCount()
    {
        glcount::g_calls.clear();
        glcount::g_counting = true;
        glcount::CountedEntries::install();
    }
    ~GLCallCount()
    {
        glcount::CountedEntries::uninstall();
        glcount::g_counting = false;
    }
    GLCallCount(const GLCallCount&) = delete;
    GLCallCount& operator=(const GLCallCount&) = delete;

    static uint64_t total()
    {
        uint64_t sum = 0;
        for (const auto& [name, calls] : glcount::g_calls)
            sum += calls;
        return sum;
    }
    static const std::map<std::string, uint64_t>& byName() { return glcount::g_calls; }
};

// The OpenGL 1.1 entry points that drawing calls, forwarded to the driver's.
#define MARLWICK_FORWARD_GL(result, name, params, args)                                                                \
    extern "C" result GLAPIENTRY name params                                                                           \
    {                                                                                                                  \
        static const auto driver = glcount::driverEntry<result(GLAPIENTRY*) params>(#name);                            \
        glcount::note(#name);                                                                                          \
        return driver args;                                                                                            \
    }
MARLWICK_FORWARD_GL(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
MARLWICK_FORWARD_GL(void, glBlendFunc, (GLenum source, GLenum destination), (source, destination))
MARLWICK_FORWARD_GL(void, glClear, (GLbitfield mask), (mask))
MARLWICK_FORWARD_GL(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
MARLWICK_FORWARD_GL(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))
MARLWICK_FORWARD_GL(void, glDisable, (GLenum capability), (capability))
MARLWICK_FORWARD_GL(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
MARLWICK_FORWARD_GL(void, glEnable, (GLenum capability), (capability))
MARLWICK_FORWARD_GL(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
MARLWICK_FORWARD_GL(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
#undef MARLWICK_FORWARD_GL
