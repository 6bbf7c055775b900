/*
 * Builds the atlases and pools, picks the render path and runs whole recordings. Setup goes from
 * init through createAtlasesAndPools to selectRenderPath, which switches to the frame path only
 * once a backend exists; terminate takes all of it down and setup can then run again. A recording
 * selects its pool in a thread-local variable, so threads can record different pools without
 * disturbing each other's selection. The pools share the manager's atlases instead of owning one
 * each.
 */
#include "framework/render/drawpool/drawpoolmanager.h"

#include "framework/core/config/configmanager.h"
#include "framework/core/logger.h"
#include "framework/graphics/framebuffer.h"
#include "framework/graphics/graphics.h"
#include "framework/graphics/painter.h"
#include "framework/graphics/shaders/paintershaderprogram.h"
#include "framework/graphics/textures/textureatlas.h"
#include "framework/platform/platformwindow.h"
#include "framework/render/frame/framecompiler.h"
#include "framework/render/frame/renderselection.h"

#include <fmt/format.h>

DrawPoolManager g_drawPool;

thread_local DrawPoolType DrawPoolManager::t_currentType = DrawPoolType::LAST;

namespace {

std::string atlasSizeText(const TextureAtlas* atlas)
{
    if (!atlas) return "disabled";
    return fmt::format("{}x{}", atlas->getSize().width(), atlas->getSize().height());
}

std::string atlasStatsText(const TextureAtlas* atlas)
{
    return atlas ? atlas->getStats() : "disabled";
}

// A wanted size of 0 stands for the largest texture the card takes; none is made for a size below 1.
std::shared_ptr<TextureAtlas> makeAtlas(int type, int wantedSize)
{
    const int size = wantedSize == 0 ? g_graphics.getMaxTextureSize() : wantedSize;
    // With a wanted size of 0, a reported limit of 8192 gives an atlas of 8192 and a limit of 0
    // gives none.
    if (size <= 0) return nullptr;
    return std::make_shared<TextureAtlas>(type, size);
}

} // namespace

uint16_t DrawPoolManager::getMaterialId(const PainterShaderProgram* program)
{
    if (!program) return 0;
    // The offset keeps registered programs clear of the built-in ids: registration id 1 becomes
    // 17. The cast keeps 16 bits, so a registration id of 65520 would wrap to 0, which means no
    // program.
    if (program->getId() != 0) return static_cast<uint16_t>(program->getId() + Material::kFirstRegistered);
    // This program is known by its pointer, as it has no registration id; g_painter may still be
    // null here.
    if (g_painter && program == g_painter->getTextureMaskProgram()) return Material::kReplaceColor;
    return 0;
}

void DrawPoolManager::init(uint16_t spriteSize)
{
    // Zero keeps the size already held, 32 unless an earlier call changed it.
    if (spriteSize != 0) m_spriteSize = spriteSize;
    // The Vulkan path keeps atlases of its own.
    createAtlasesAndPools(g_configs.getPublicConfig().renderBackend != "vulkan");
}

void DrawPoolManager::reinitForLateGLContext()
{
    // Everything goes first, backend included, since the pools hold on to what they were given.
    // The sprite size survives, and atlases are now made whatever backend the configuration names.
    terminate();
    createAtlasesAndPools(true);
}

void DrawPoolManager::createAtlasesAndPools(bool makeAtlases)
{
    const PublicConfig& config = g_configs.getPublicConfig();
    if (makeAtlases) {
        m_mapAtlas = makeAtlas(0, config.mapAtlasSize);
        m_foregroundAtlas = makeAtlas(1, config.foregroundAtlasSize);
    }
    g_logger.info("[render] CPU atlases: map={} foreground={}", atlasSizeText(m_mapAtlas.get()),
                  atlasSizeText(m_foregroundAtlas.get()));

    for (size_t index = 0; index < kDrawPoolCount; ++index) {
        const auto type = static_cast<DrawPoolType>(index);
        m_pools[index] = createPool(type);
        switch (type) {
        case DrawPoolType::MAP:
            m_pools[index]->setAtlas(m_mapAtlas);
            break;
        case DrawPoolType::LIGHT:
            break;
        // The remaining pools share the foreground atlas; without atlases they are handed null.
        default:
            m_pools[index]->setAtlas(m_foregroundAtlas);
            break;
        }
    }
    selectRenderPath(processRenderSettingSources(), g_window.hasGLContext());
}

void DrawPoolManager::selectRenderPath(const RenderSettingSources& sources, bool hasGLContext)
{
    // Leaving here keeps m_renderPath as it was, which is Legacy at first and after terminate.
    if (chooseRenderPath(resolveRenderPath(sources), hasGLContext) != "frame") return;
    // Set before the backend exists, as no recording thread runs yet; undone when none can be made.
    installFrameCompiler();
    if (m_backend) m_backend->terminate();
    m_backend = createRenderBackend(resolveRenderBackendName(sources), hasGLContext);
    if (!m_backend) {
        removeFrameCompiler();
        g_logger.warning("[render] frame render path requested but no backend would initialise; staying on the "
                         "legacy path");
        return;
    }
    m_renderPath = RenderPath::Frame;
    g_logger.info("[render] render path: frame (backend '{}')", m_backend->name());
}

std::unique_ptr<DrawPool> DrawPoolManager::createPool(DrawPoolType type) const
{
    auto pool = std::make_unique<DrawPool>(type);
    switch (type) {
    case DrawPoolType::MAP:
        // The size is only a placeholder, but the call must come first: it makes the framebuffer
        // that the next lines configure. Pool types without such a call start with no framebuffer
        // of their own.
        pool->resize(Size(-1, -1));
        // The map covers its area: the screen takes its pixels as they are.
        pool->m_frameBuffer->setAlphaWriting(false);
        pool->m_frameBuffer->disableBlend();
        break;
    case DrawPoolType::FOREGROUND:
        pool->resize(Size(-1, -1));
        pool->m_refreshDelay = 100;
        // Makes temporary buffer 0 up front instead of at its first replayed bind.
        pool->getTemporaryFrameBuffer(0);
        break;
    case DrawPoolType::LIGHT:
        pool->m_hashStatus.setKeepSet(true);
        break;
    case DrawPoolType::CREATURE_INFORMATION:
    case DrawPoolType::FOREGROUND_MAP:
        pool->m_groupByState = true;
        pool->m_refreshDelay = 2;
        break;
    case DrawPoolType::LAST:
        break;
    }
    return pool;
}

void DrawPoolManager::terminate()
{
    // The backend is shut down while the pools and atlases still exist. With the null check, a
    // second terminate does no harm.
    if (m_backend) {
        m_backend->terminate();
        m_backend.reset();
    }
    removeFrameCompiler();
    m_renderPath = RenderPath::Legacy;
    for (auto& pool : m_pools)
        pool.reset();
    m_mapAtlas.reset();
    m_foregroundAtlas.reset();
    // No real screen has this size, so the next comparison finds a change.
    m_lastScreenSize = Size(-1, -1);
}

void DrawPoolManager::preDraw(DrawPoolType type, const std::function<void()>& draw,
                              const std::function<void()>& beforeRelease, const Rect& dest, const Rect& src,
                              const Color& color)
{
    select(type);
    DrawPool& pool = getCurrentPool();
    pool.beginRecording(dest, src, color);
    if (draw) draw();
    if (beforeRelease) beforeRelease();
    // Added last, so the placement follows everything both callbacks recorded. The action holds a
    // reference to the pool, which must therefore outlive its replay.
    if (pool.getFrameBuffer())
        pool.addAction([&pool] { pool.placeFrameBuffer(); }, DrawObjectKind::FrameBufferPlacement);
    pool.release();
    // The selection goes back to none, not to an earlier pool, so a preDraw inside another's
    // callback would leave the outer one without its pool.
    resetSelectedPool();
}

void DrawPoolManager::removeTextureFromAtlases(uint32_t uniqueId)
{
    for (const auto& pool : m_pools) {
        // Pools sharing an atlas each pass the id on, so the same atlas can be asked more than
        // once for one texture.
        if (pool && pool->getAtlas()) pool->getAtlas()->removeTexture(uniqueId);
    }
}

std::string DrawPoolManager::getAtlasStats() const
{
    // Both pools are null before init, which gives "map=disabled | fg=disabled".
    const DrawPool* map = get(DrawPoolType::MAP);
    const DrawPool* foreground = get(DrawPoolType::FOREGROUND);
    return "map=" + atlasStatsText(map ? map->getAtlas().get() : nullptr) +
           " | fg=" + atlasStatsText(foreground ? foreground->getAtlas().get() : nullptr);
}
