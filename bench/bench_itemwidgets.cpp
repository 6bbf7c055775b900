// Item widgets: a frame of 200 UIItems with counts drawn into the interface pool (pool 4), against the same
// 200 item draws through their framebuffers and the same CachedText draws of the counts made directly;
// "vs_direct" is the fastest widget frame over the fastest direct frame, "ns_per_item" the widget frame's time
// per item. The counts use the demo's glyph sheet.
#include "client/game-objects/client.h"
#include "client/map/tileflags.h"
#include "client/things/thingtypemanager.h"
#include "client/widgets/framedthing.h"
#include "client/widgets/uiitem.h"
#include "drawpoolbench.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/graphics/fonts/cachedtext.h"
#include "framework/graphics/fonts/fontmanager.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"
#include "support/thingtypepeer.h"
#include "widgetworld.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 200;
constexpr uint16_t kStackable = 1;
const Color kCountGrey(0xbf, 0xbf, 0xbf, 0xff);

Rect slotOf(int i)
{
    return Rect((i % 20) * 40, (i / 20) * 40, 36, 36);
}

struct ItemWidgetBench
{
    ItemWidgetBench()
    {
        // The widgets are script objects of their own class.
        Client::registerLuaFunctions();
        g_resources.init("bench_itemwidgets");
        g_resources.addSearchPath(MARLWICK_SOURCE_DIR "/data");
        if (!g_fonts.importFont("/fonts/sans-11.mwfont")) std::abort();
        g_things.init();
        auto type = loadedThingType(kStackable, ThingCategoryItem);
        const Rect frame(0, 0, 32, 32);
        ThingTypePeer(*type)
            .layout(Size(1, 1), 1, 1, 1, 1, 1)
            .flags(bits({ThingFlagAttrStackable}))
            .atlas(0, {std::make_shared<Texture>(std::make_shared<Image>(Size(32, 32))), 1, {{frame, frame, Point()}}});
        ThingTypeManagerPeer::put(ThingCategoryItem, kStackable, type);
    }
    ~ItemWidgetBench() { g_things.terminate(); }
    DrawPoolBench drawPools;
    WidgetWorld widgets;
};

// Each side's work in a function of its own, so that callgrind can count the instructions of either.
[[gnu::noinline]] void drawItemWidgets(const std::vector<std::shared_ptr<UIItem>>& widgets)
{
    for (const auto& widget : widgets)
        widget->drawSelf(DrawPoolType::FOREGROUND);
}

[[gnu::noinline]] void drawItemsDirectly(const std::vector<ItemPtr>& items, std::vector<CachedText>& counts)
{
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = *items[i];
        const Rect slot = slotOf(static_cast<int>(i));
        const int size = framedThingSize(item);
        g_drawPool.bindFrameBuffer(Size(size, size), Color::white);
        item.draw(framedThingOrigin(item, size), DrawThings, nullptr);
        g_drawPool.releaseFrameBuffer(Rect(slot.left() + 2, slot.top() + 2, 32, 32));
        counts[i].draw(slot, kCountGrey);
    }
}

void BM_ItemWidgetsAgainstDirectDraws(benchmark::State& state)
{
    static ItemWidgetBench bench;
    std::vector<std::shared_ptr<UIItem>> widgets;
    std::vector<ItemPtr> items;
    std::vector<CachedText> counts(kItems);
    for (int i = 0; i < kItems; ++i) {
        const int count = 2 + i * 53 % 12000;
        auto widget = std::make_shared<UIItem>();
        widget->setRect(slotOf(i));
        widget->setFont("sans-11");
        widget->setItemId(kStackable);
        widget->setItemCount(count);
        widgets.push_back(widget);
        items.push_back(Item::create(kStackable));
        items.back()->setCount(static_cast<uint16_t>(count));
        counts[static_cast<size_t>(i)].setFont(g_fonts.getFont("sans-11"));
        counts[static_cast<size_t>(i)].setAlign(Fw::AlignBottomRight);
        counts[static_cast<size_t>(i)].setText(UIItem::formatCount(count));
    }

    DrawPool& pool = *g_drawPool.get(DrawPoolType::FOREGROUND);
    const auto frame = [&](auto draw) {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, draw);
        pool.takeNewFrame();
    };
    const auto widgetFrame = [&] { frame([&] { drawItemWidgets(widgets); }); };
    const auto directFrame = [&] { frame([&] { drawItemsDirectly(items, counts); }); };
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        widgetFrame();
        directFrame();
    }
    const auto [widgetFastest, directFastest] = fastestRuns(state, widgetFrame, directFrame);
    state.counters["vs_direct"] = widgetFastest / directFastest;
    state.counters["ns_per_item"] = widgetFastest * 1e9 / kItems;
}

BENCHMARK(BM_ItemWidgetsAgainstDirectDraws)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
