// The creature information overlay: a pass over 200 creatures with names, health bars, skulls, shields and
// two counted status icons each, recorded into the creature-information pool, against the same pool calls
// made directly at rectangles worked out once ("vs_direct_calls"). "us_per_pass" is the overlay pass's time,
// "rects_per_creature" the rectangles the pass records per creature.
#include "client/game-objects/creatureinformation.h"
#include "client/game-objects/monster.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game-objects/client.h"
#include "client/map/mapviewdrawingstate.h"
#include "client/things/thingtypemanager.h"
#include "drawpoolbench.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "framework/luaengine/luabinder.h"
#include "framework/luaengine/luainterface.h"
#include "framework/luafunctions.h"
#include "support/thingtypepeer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds 200 monsters with all their decorations, and beside each a record of rectangles, colours
// and texts prepared in advance. One side calls drawInformation on the creatures, which has to
// work out its layout; the other issues pool calls from the records. Both run through the same
// pass helper into the CREATURE_INFORMATION pool, so recording and taking the frame cost both
// alike. The images, clips and counts given to the creatures are repeated by hand in the records,
// so a change on one side has to be made on the other.
constexpr int kCreatures = 200;
constexpr uint8_t kFlags = CreatureInformation::Bars | CreatureInformation::Names | CreatureInformation::Icons;

// The creatures' images, each on a texture of its own.
class DecoratedMonster final : public Monster
{
public:
    // Writes the textures and clips straight into the inherited members, so no image files are
    // needed. The clips and the counts 5 and 12 must match those of the direct pass, or the two
    // sides draw different things.
    void decorate(const TexturePtr& skull, const TexturePtr& shield, const TexturePtr& icon)
    {
        m_nameText.setFont(g_fonts.getDefaultFont());
        m_skullTexture = skull;
        m_skullClip = Rect(0, 0, 11, 11);
        m_shieldTexture = shield;
        m_shieldClip = Rect(0, 0, 11, 11);
        setSkull(1);
        setShield(1);
        // Comes before the lines below because they reach through m_icons; the empty list leaves
        // just the two icons pushed here.
        setIcons({});
        m_icons->countText.setFont(g_fonts.getDefaultFont());
        m_icons->textures.push_back({icon, Rect(0, 0, 12, 12), 5});
        m_icons->textures.push_back({icon, Rect(0, 0, 12, 12), 12});
    }
};

// The draw pools, the demo font for the names and counts, and one creature look.
struct OverlayBench
{
    OverlayBench()
    {
        g_resources.init("bench_creatureinformation");
        g_resources.addSearchPath(MARLWICK_SOURCE_DIR "/data");
        // Aborts because the names and counts of both sides are drawn with this font. The search
        // path has to be added first for the file to be found.
        if (!g_fonts.importFont("/fonts/sans-11.mwfont")) std::abort();
        // The creatures tell their scripts of every change.
        g_lua.init();
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        // Registered after the client's own classes, since it names Monster as its base.
        g_lua.registerClass<DecoratedMonster, Monster>();
        // The icon list is drawn from this version on.
        g_gameConfig.setLastSupportedVersion(1281);
        g_game.setClientVersion(1281);
        g_things.init();
        ThingTypeManagerPeer::fill(ThingCategoryCreature, 2, [](ThingTypePeer& peer, uint16_t) {
            peer.layout(Size(1, 1), 1, 4, 1, 1, 1);
        });
    }
    ~OverlayBench()
    {
        // The thing types go before Lua, and the drawPools member is destroyed only after this
        // body, so it outlasts both.
        g_things.terminate();
        g_lua.terminate();
    }
    DrawPoolBench drawPools;
};

TexturePtr imageTexture(const Size& size)
{
    return std::make_shared<Texture>(std::make_shared<Image>(size));
}

void BM_CreatureInformationAgainstDirectCalls(benchmark::State& state)
{
    // Static, so that the set-up happens once even if the library calls this function repeatedly,
    // and so that Lua and the pools outlive the creatures, which are locals of each call.
    static OverlayBench bench;
    MapViewDrawingState view;
    view.rect = Rect(0, 0, 1280, 960);
    view.cachedCameraPosition = {100, 100, 7};
    view.viewport = {20, 15, 21, 16};
    const TexturePtr skull = imageTexture({11, 11}), shield = imageTexture({11, 11}), icon = imageTexture({12, 12});

    Outfit outfit;
    outfit.setCategory(ThingCategoryCreature);
    outfit.setId(1);
    std::vector<std::shared_ptr<DecoratedMonster>> creatures;
    std::vector<Point> dests;
    for (int i = 0; i < kCreatures; ++i) {
        auto creature = std::make_shared<DecoratedMonster>();
        creature->setOutfit(outfit, false);
        const int column = i % 20, row = i / 20;
        // The creatures stand in a block from (90, 90) to (109, 99) around the camera's (100,
        // 100), on its floor 7.
        creature->setPosition({90 + column, 90 + row, 7});
        creature->setName("Creature " + std::to_string(i));
        // Runs from 20 to 99 and starts again at creature 80, so no creature is dead or at full
        // health.
        creature->setHealthPercent(static_cast<uint8_t>(20 + i % 80));
        creature->decorate(skull, shield, icon);
        creatures.push_back(creature);
        // Gives points from (32, 64) to (1248, 640), within the view's 1280 by 960 rectangle.
        dests.emplace_back(column * 64 + 32, row * 64 + 64);
    }

    // The anchor: the same rectangles and texts, worked out once.
    struct Direct
    {
        Rect frame, fill, name, skull, shield, icons[2], counts[2];
        Color color;
        CachedText nameText;
        CachedText countTexts[2];
    };
    std::vector<Direct> direct(kCreatures);
    for (int i = 0; i < kCreatures; ++i) {
        Direct& d = direct[static_cast<size_t>(i)];
        // The point the other rectangles are placed from. For creature 0 the destination (32, 64)
        // gives (48, 62), so its bar frame starts at (32, 62).
        const Point p(dests[static_cast<size_t>(i)].x + 16, dests[static_cast<size_t>(i)].y - 2);
        d.nameText.setFont(g_fonts.getDefaultFont());
        d.nameText.setText(creatures[static_cast<size_t>(i)]->getName());
        const Size nameSize = d.nameText.getTextSize();
        // Half the text's width is taken off to centre the name on p.x, so the font and text must
        // be set before the size is read.
        d.name = Rect(Point(p.x - nameSize.width() / 2, p.y - 12), nameSize);
        d.frame = Rect(p.x - 16, p.y, 31, 4);
        d.fill = Rect(p.x - 15, p.y + 1, 20, 2);
        // Read once here; nothing later changes the creatures' health, so the colour stays valid
        // for each pass.
        d.color = creatures[static_cast<size_t>(i)]->getInformationColor();
        d.skull = Rect(p.x + 11, p.y + 5, 11, 11);
        d.shield = Rect(p.x - 1, p.y + 5, 11, 11);
        for (int k = 0; k < 2; ++k) {
            // The icons are stacked 14 pixels apart, which leaves 2 between them: for creature 0
            // they start at y 67 and y 81.
            d.icons[k] = Rect(p.x + 11, p.y + 5 + 14 * k, 12, 12);
            d.countTexts[k].setFont(g_fonts.getDefaultFont());
            d.countTexts[k].setText(k == 0 ? "5" : "12");
            d.counts[k] = Rect(d.icons[k].topRight() + Point(2, 0), d.countTexts[k].getTextSize());
        }
    }

    DrawPool& pool = *g_drawPool.get(DrawPoolType::CREATURE_INFORMATION);
    // Takes the per-creature drawing as a parameter, so that the loop, the preDraw call and the
    // taking of the frame are the same code for both sides.
    const auto pass = [&](auto drawOne) {
        g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [&] {
            for (int i = 0; i < kCreatures; ++i)
                drawOne(i);
        });
        pool.takeNewFrame();
    };
    const auto overlayPass = [&] {
        pass([&](int i) {
            creatures[static_cast<size_t>(i)]->drawInformation(view, dests[static_cast<size_t>(i)], kFlags);
        });
    };
    const auto directPass = [&] {
        pass([&](int i) {
            Direct& d = direct[static_cast<size_t>(i)];
            g_drawPool.addFilledRect(d.frame, Color::black);
            g_drawPool.addFilledRect(d.fill, d.color);
            g_drawPool.setDrawOrder(DrawOrder::SECOND);
            d.nameText.draw(d.name, d.color);
            g_drawPool.addTexturedRect(d.skull, skull, Rect(0, 0, 11, 11));
            g_drawPool.addTexturedRect(d.shield, shield, Rect(0, 0, 11, 11));
            for (int k = 0; k < 2; ++k) {
                g_drawPool.addTexturedRect(d.icons[k], icon, Rect(0, 0, 12, 12));
                d.countTexts[k].draw(d.counts[k], Color::white);
            }
            // The order stays as set until changed, so without this the next creature's bars would
            // be recorded as SECOND as well.
            g_drawPool.setDrawOrder(DrawOrder::FIRST);
        });
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        overlayPass();
        directPass();
    }
    size_t rects = 0;
    // The last warm-up pass was a direct one, so an overlay pass is made again before the pool's
    // objects are counted. This happens outside the timed runs.
    overlayPass();
    for (const DrawObject& object : pool.getDrawingObjects())
        if (object.coords && !object.action) rects += object.coords->getVertexCount() / 6;

    const auto [overlayFastest, directFastest] = fastestRuns(state, overlayPass, directPass);
    state.counters["vs_direct_calls"] = overlayFastest / directFastest;
    state.counters["us_per_pass"] = overlayFastest * 1e6;
    state.counters["rects_per_creature"] = static_cast<double>(rects) / kCreatures;
}

} // namespace

BENCHMARK(BM_CreatureInformationAgainstDirectCalls)->Unit(benchmark::kMicrosecond);
