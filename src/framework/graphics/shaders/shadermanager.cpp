/*
 * Keeps painter programs in a map by name and a vector by id, which must change together under
 * m_mutex. Script requests become main-dispatcher events that build and link a program and pass it
 * to putShader, which gives it an id, records it in the material table and notifies Lua. Without
 * an OpenGL context an empty placeholder takes the name and id, while the request waits in
 * m_deferred, guarded by the same mutex, until compileDeferredShaders builds the real program.
 */
#include "framework/graphics/shaders/shadermanager.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/shaders/paintershadersources.h"
#include "framework/luaengine/luacallfield.h"
#include "framework/luaengine/luainterface.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/materialtable.h"

#include <GL/glew.h>
#include <algorithm>
#include <mutex>

ShaderManager g_shaders;

namespace {

// Material ids below this belong to the render backend's own programs.
constexpr uint16_t kFirstScriptMaterial = 16;

// "shaders/outfit_rainbow.frag" -> "outfit_rainbow", "a.b.frag" -> "a".
std::string programNameOf(const std::string& file)
{
    const size_t slash = file.find_last_of("/\\");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

std::string texturedVertexSource()
{
    return std::string(glsl::kTexturedVertexMain).append(glsl::kPositionFunction);
}

} // namespace

void ShaderManager::init()
{
    ShaderProgram::release();
}

void ShaderManager::terminate()
{
    clear();
}

// Programs, ids and waiting requests are dropped together, so the next program registered gets id
// 1 again. A program still held elsewhere lives on until its last owner lets go.
void ShaderManager::clear()
{
    {
        std::unique_lock lock(m_mutex);
        m_programsByName.clear();
        m_programsById.clear();
        m_deferred.clear();
    }
    MaterialTable::instance().clear();
}

void ShaderManager::createShader(const std::string& name, bool needsFramebuffer)
{
    g_mainDispatcher.addEvent([this, name, needsFramebuffer] {
        auto program = std::make_shared<PainterShaderProgram>();
        // Set before putShader publishes the program, since other threads can look it up from then
        // on.
        program->setNeedsFramebuffer(needsFramebuffer);
        putShader(name, program);
    });
}

void ShaderManager::createFragmentShader(const std::string& name, const std::string& file, bool needsFramebuffer)
{
    // The path is resolved before the event is queued; a missing extension is only added later, in
    // buildFragmentShader.
    DeferredShader request{name, g_resources.resolvePath(file), true, needsFramebuffer, 0, {}};
    g_mainDispatcher.addEvent([this, request = std::move(request)] { buildFragmentShader(request); });
}

void ShaderManager::createFragmentShaderFromCode(const std::string& name, const std::string& code,
                                                 bool needsFramebuffer)
{
    DeferredShader request{name, code, false, needsFramebuffer, 0, {}};
    g_mainDispatcher.addEvent([this, request = std::move(request)] { buildFragmentShader(request); });
}

// Must run where the OpenGL context is current, if there is one. When reading, compiling or
// linking fails, it logs and returns before putShader, so whatever was registered under the name
// stays in place.
void ShaderManager::buildFragmentShader(const DeferredShader& request)
{
    auto program = std::make_shared<PainterShaderProgram>();
    program->setNeedsFramebuffer(request.needsFramebuffer);
    if (request.fromFile) program->setName(programNameOf(request.fileOrCode));

    if (!registerDeferred()) {
        // The name and id are handed out even though nothing is compiled, and later setup and
        // addMultiTexture calls add to the stored request.
        deferShader(request);
        putShader(request.name, program);
        return;
    }

    // This vertex stage supplies v_TexCoord and v_VertexColor. The fragment source must bring its
    // own main, as kFragmentMain is not joined to it.
    program->addShaderFromSourceCode(GL_VERTEX_SHADER, texturedVertexSource());
    if (request.fromFile) {
        const std::string sourceFile = g_resources.guessFilePath(request.fileOrCode, "frag");
        if (!program->addShaderFromSourceFile(GL_FRAGMENT_SHADER, sourceFile)) {
            g_logger.error("unable to load fragment shader '{}' from source file '{}'", request.name, sourceFile);
            return;
        }
        if (!program->link()) {
            g_logger.error("unable to link shader '{}' from file '{}'", request.name, sourceFile);
            return;
        }
    } else {
        if (!program->addShaderFromSourceCode(GL_FRAGMENT_SHADER, request.fileOrCode)) {
            g_logger.error("unable to load fragment shader '{}'", request.name);
            return;
        }
        if (!program->link()) {
            g_logger.error("unable to link shader '{}'", request.name);
            return;
        }
    }
    putShader(request.name, program);
}

void ShaderManager::deferShader(DeferredShader request)
{
    std::unique_lock lock(m_mutex);
    // A second request for a waiting name replaces the whole entry, so set-ups and textures
    // gathered for the first are dropped, just as a newly built program starts without them.
    const auto it = std::find_if(m_deferred.begin(), m_deferred.end(),
                                 [&](const DeferredShader& deferred) { return deferred.name == request.name; });
    if (it == m_deferred.end())
        m_deferred.push_back(std::move(request));
    else
        *it = std::move(request);
}

void ShaderManager::compileDeferredShaders()
{
    std::vector<DeferredShader> deferred;
    {
        std::unique_lock lock(m_mutex);
        // Swapping the list out lets the loop run unlocked. buildFragmentShader and getShader lock
        // m_mutex themselves, and it is not recursive.
        deferred.swap(m_deferred);
    }
    for (const DeferredShader& request : deferred) {
        buildFragmentShader(request);
        const PainterShaderProgramPtr program = getShader(request.name);
        // After a failed build the name can still lead to the placeholder, whose OpenGL id is 0.
        if (!program || program->getProgramId() == 0) continue;
        // The bit doubles from 1 to 16, so a setups value of 5 applies Item (1) and Mount (4).
        for (uint8_t bit = 1; bit <= static_cast<uint8_t>(Setup::Text); bit <<= 1)
            if (request.setups & bit) applySetup(*program, static_cast<Setup>(bit));
        for (const std::string& file : request.multiTextures)
            program->addMultiTexture(file);
    }
}

void ShaderManager::addMultiTexture(const std::string& name, const std::string& file)
{
    g_mainDispatcher.addEvent([this, name, file = g_resources.resolvePath(file)] {
        if (const PainterShaderProgramPtr program = getShader(name)) program->addMultiTexture(file);
        // getShader has already released its shared lock; asking for the exclusive lock while
        // still holding that one would deadlock. The waiting request records the file too, because
        // the program built later is a new object.
        std::unique_lock lock(m_mutex);
        for (DeferredShader& deferred : m_deferred)
            if (deferred.name == name) deferred.multiTextures.push_back(file);
    });
}

void ShaderManager::setup(const std::string& name, Setup setup)
{
    g_mainDispatcher.addEvent([this, name, setup] {
        if (const PainterShaderProgramPtr program = getShader(name)) applySetup(*program, setup);
        std::unique_lock lock(m_mutex);
        // The flags are combined, so Outfit (8) followed by Item (1) is stored as 9, and repeating
        // a set-up changes nothing.
        for (DeferredShader& deferred : m_deferred)
            if (deferred.name == name) deferred.setups |= static_cast<uint8_t>(setup);
    });
}

// Uniform locations exist only in a linked program, so this has to follow a successful link. A
// uniform that the GLSL does not use gets location -1, which OpenGL ignores on upload.
void ShaderManager::applySetup(PainterShaderProgram& program, Setup setup)
{
    switch (setup) {
    case Setup::Item:
        program.bindUniformLocation(PainterShaderProgram::ITEM_ID_UNIFORM, "u_ItemId");
        break;
    case Setup::Map:
        program.bindUniformLocation(PainterShaderProgram::MAP_CENTER_COORD_UNIFORM, "u_MapCenterCoord");
        program.bindUniformLocation(PainterShaderProgram::MAP_GLOBAL_COORD_UNIFORM, "u_MapGlobalCoord");
        program.bindUniformLocation(PainterShaderProgram::MAP_WALK_OFFSET_UNIFORM, "u_WalkOffset");
        program.bindUniformLocation(PainterShaderProgram::MAP_ZOOM_UNIFORM, "u_MapZoom");
        break;
    case Setup::Mount:
        program.bindUniformLocation(PainterShaderProgram::MOUNT_ID_UNIFORM, "u_MountId");
        break;
    case Setup::Outfit:
        program.bindUniformLocation(PainterShaderProgram::OUTFIT_ID_UNIFORM, "u_OutfitId");
        break;
    case Setup::Text:
        program.bindUniformLocation(PainterShaderProgram::TEXT_OFFSET_UNIFORM, "u_Offset");
        program.bindUniformLocation(PainterShaderProgram::TEXT_CENTER_UNIFORM, "u_Center");
        break;
    }
}

PainterShaderProgramPtr ShaderManager::getShader(const std::string& name) const
{
    std::shared_lock lock(m_mutex);
    const auto it = m_programsByName.find(name);
    return it == m_programsByName.end() ? nullptr : it->second;
}

PainterShaderProgramPtr ShaderManager::getShaderById(uint8_t id) const
{
    std::shared_lock lock(m_mutex);
    // Ids start at 1, so id 3 is found at index 2. An id in range can still give null, because
    // removeShader leaves an empty slot.
    if (id == 0 || id > m_programsById.size()) return nullptr;
    return m_programsById[id - 1];
}

bool ShaderManager::removeShader(const std::string& name)
{
    std::unique_lock lock(m_mutex);
    const auto it = m_programsByName.find(name);
    if (it == m_programsByName.end()) return false;
    const uint8_t id = it->second->getId();
    // The slot is emptied rather than erased, since erasing would shift the index of each later
    // program away from its id.
    if (id != 0 && id <= m_programsById.size()) m_programsById[id - 1].reset();
    m_programsByName.erase(it);
    // A request left waiting would bring the name back when compileDeferredShaders runs.
    std::erase_if(m_deferred, [&](const DeferredShader& deferred) { return deferred.name == name; });
    return true;
}

bool ShaderManager::registerDeferred()
{
    if (g_window.hasGLContext()) return true;
    if (!m_reportedNoContext) {
        m_reportedNoContext = true;
        g_logger.info("no GL context: GLSL painter shaders are registered but not compiled");
    }
    return false;
}

// A new name gets the next id; a known name keeps its id and only swaps the program, so ids
// already stored elsewhere stay valid. With two slots filled, a new program goes to index 2 with
// id 3, and registering that name again reuses both.
void ShaderManager::putShader(const std::string& name, const PainterShaderProgramPtr& program)
{
    PainterShaderProgramPtr replaced;
    {
        std::unique_lock lock(m_mutex);
        const auto it = m_programsByName.find(name);
        if (it == m_programsByName.end()) {
            // Slots emptied by removeShader still count, so the limit is 255 newly registered
            // names until clear, not 255 live programs.
            if (m_programsById.size() >= kMaxShaders) {
                g_logger.error("shader id space is exhausted, cannot register '{}'", name);
                return;
            }
            m_programsByName.emplace(name, program);
            m_programsById.push_back(program);
            program->setId(static_cast<uint8_t>(m_programsById.size()));
        } else {
            const uint8_t id = it->second->getId();
            program->setId(id);
            // Holding the old program here keeps its destructor from running while m_mutex is
            // locked.
            replaced = std::exchange(it->second, program);
            if (id != 0 && id <= m_programsById.size()) m_programsById[id - 1] = program;
        }
    }
    // The replaced program's OpenGL objects go when its last owner lets go, on the main thread.
    replaced.reset();

    // Id 1 becomes material 17 and id 255 becomes 271, which no longer fits in a byte, hence the
    // 16-bit type.
    MaterialTable::instance().registerProgram(static_cast<uint16_t>(program->getId() + kFirstScriptMaterial),
                                              {name, program->getName()});
    // Goes through g_dispatcher because scripts run on the logic thread. It is posted for a
    // placeholder as well, and again once the deferred program is built.
    g_dispatcher.addEvent([name] { g_lua.callGlobalField("g_shaders", "onShaderReady", name); });
}
