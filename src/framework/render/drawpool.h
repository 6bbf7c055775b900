#pragma once

#include "framework/geometry/size.h"

#include <atomic>

// One layer of the screen, recorded by one thread and drawn by the main thread. So far it holds what other
// code asks of it before the recording exists: a repaint request, raised from any thread when something the
// pool shows has changed (an animated texture's frame), and taken by the pool's next recording.
class DrawPool
{
public:
    void repaint() { m_repaintRequested.store(true, std::memory_order_relaxed); }
    // Whether a repaint was asked for since the last call, which takes the request.
    bool takeRepaintRequest() { return m_repaintRequested.exchange(false, std::memory_order_relaxed); }

    // Until the pools record, none is enabled and none has a frame waiting for the main thread.
    bool isEnabled() const { return false; }
    bool hasNewFrame() const { return false; }
    void resize(const Size& /*size*/, float /*scale*/) {}

private:
    std::atomic<bool> m_repaintRequested{false};
};
