/*
 * Attaches itself as observer to thing types and turns each reported draw into a RecordedDraw,
 * adding the state of the calling thread's current pool. The mutex guards the list that takeDraws
 * empties.
 */
#include "support/drawrecorder.h"

#include "client/things/thingtype.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "support/thingtypepeer.h"

#include <utility>

DrawRecorder::~DrawRecorder()
{
    // Detaches from the watched types, which would otherwise keep a pointer to a destroyed
    // recorder.
    for (const ThingTypePtr& type : m_watched)
        ThingTypePeer(*type).drawObserver(nullptr);
}

void DrawRecorder::watch(const ThingTypePtr& type)
{
    ThingTypePeer(*type).drawObserver(this);
    const std::lock_guard lock(m_mutex);
    m_watched.push_back(type);
}

std::vector<RecordedDraw> DrawRecorder::takeDraws()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_draws, {});
}

void DrawRecorder::onDraw(const ThingType& type, const Draw& draw)
{
    RecordedDraw record{type.getId(), type.getCategory(), draw, 1.0f, nullptr, 0, 1.0f, DrawOrder::FIRST};
    // Without a current pool the defaults above stand.
    if (g_drawPool.hasCurrentPool()) {
        const DrawPool& pool = g_drawPool.getCurrentPool();
        const DrawPoolState& state = pool.getCurrentState();
        record.opacity = state.opacity;
        record.shader = state.shaderProgram;
        record.compositionMode = state.compositionMode;
        record.scale = pool.getScaleFactor();
        record.order = pool.getDrawOrder();
    }
    // Locked only for the append, after the pool state has been read.
    const std::lock_guard lock(m_mutex);
    m_draws.push_back(std::move(record));
}
