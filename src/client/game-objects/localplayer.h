#pragma once

#include "client/game-objects/player.h"

#include <deque>
#include <memory>

// The character that this client plays. It steps ahead of the server: each step it takes before the server
// confirms it is queued as the square it leads to.
class LocalPlayer : public Player
{
public:
    bool isLocalPlayer() override { return true; }

    // The square of the newest step walked ahead of the server; its own position while none is queued.
    Position getLastPreWalkPosition() const { return m_preWalks.empty() ? m_position : m_preWalks.back(); }

    // Set while the server's pending-game step waits for the client to enter.
    bool isPending() const { return m_pending; }
    void setPending(bool pending) { m_pending = pending; }

protected:
    size_t getPreWalkQueueSize() const override { return m_preWalks.size(); }

    std::deque<Position> m_preWalks;
    bool m_pending{false};
};

using LocalPlayerPtr = std::shared_ptr<LocalPlayer>;
