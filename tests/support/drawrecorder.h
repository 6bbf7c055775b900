#pragma once

#include "client/things/declarations.h"
#include "client/things/thingcategory.h"
#include "client/things/thingtypedrawobserver.h"
#include "framework/render/drawpool/drawpooltype.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PainterShaderProgram;

// One ThingType::draw call as the recorder saw it: the type, the call's arguments and the state of the pool
// it drew into at that moment.
struct RecordedDraw
{
    uint16_t typeId;
    ThingCategory category;
    ThingTypeDrawObserver::Draw call;
    // Of the calling thread's current pool; 1, none, 0, 1 and the first order when no pool is current.
    float opacity;
    std::shared_ptr<PainterShaderProgram> shader;
    uint32_t compositionMode;
    float scale;
    DrawOrder order;
};

// Records each draw of the thing types it watches, from any thread that records a pool, in the order the
// draws began. Watched types report to it until it is gone.
class DrawRecorder final : public ThingTypeDrawObserver
{
public:
    DrawRecorder() = default;
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    void watch(const ThingTypePtr& type);
    // The draws since the last take, oldest first.
    std::vector<RecordedDraw> takeDraws();

    void onDraw(const ThingType& type, const Draw& draw) override;

private:
    std::mutex m_mutex;
    std::vector<ThingTypePtr> m_watched;
    std::vector<RecordedDraw> m_draws;
};
