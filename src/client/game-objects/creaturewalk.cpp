#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tile.h"
#include "framework/app/eventdispatcher.h"

#include <absl/container/flat_hash_set.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The creatures whose `m_walkingTile` is set; logic thread.
absl::flat_hash_set<Creature*>& creaturesDrawnOverATile()
{
    // Never destroyed: a creature held by another global may let go of its tile after every function-local static.
    static auto* const creatures = new absl::flat_hash_set<Creature*>;
    return *creatures;
}

} // namespace

void Creature::walk(const Position& oldPos, const Position& newPos)
{
    if (oldPos == newPos) return;
    m_lastStepDirection = getDirectionFromPos(oldPos, newPos);
    m_lastStepFromPosition = oldPos;
    m_lastStepToPosition = newPos;
    setDirection(m_lastStepDirection);

    m_walking = true;
    m_walkTimer.restart();
    m_walkedPixels = 0;
    m_walkTurnDirection = Mwk::InvalidDirection;
    // The legs keep moving from the last step into this one.
    if (m_walkFinishAnimEvent) {
        m_walkFinishAnimEvent->cancel();
        m_walkFinishAnimEvent.reset();
    }
    nextWalkUpdate();
}

void Creature::stopWalk()
{
    if (m_walking) terminateWalk();
}

void Creature::cancelWalkUpdate()
{
    if (!m_walkUpdateEvent) return;
    m_walkUpdateEvent->cancel();
    m_walkUpdateEvent.reset();
}

void Creature::nextWalkUpdate()
{
    if (m_walkUpdateEvent) m_walkUpdateEvent->cancel();
    updateWalk();
    onWalking();
    if (!m_walking) return;

    auto action = [self = asCreature()] {
        self->m_walkUpdateEvent.reset();
        self->nextWalkUpdate();
    };
    // A creature a camera follows moves on every logic iteration, so the view scrolls smoothly.
    if (m_cameraFollowing)
        m_walkUpdateEvent = g_dispatcher.addEvent(std::move(action));
    else
        m_walkUpdateEvent = g_dispatcher.scheduleEvent(std::move(action), m_stepCache.walkDuration);
}

void Creature::updateWalk()
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    const float ticksPerPixel = static_cast<float>(getStepDuration(true)) / static_cast<float>(spriteSize);
    // At speed 0 the step has no pace: the walked pixels stay until the speed changes.
    if (ticksPerPixel > 0) {
        const float walked = static_cast<float>(m_walkTimer.ticksElapsed()) / ticksPerPixel;
        const int pixels = static_cast<int>(std::clamp(walked, 0.0f, static_cast<float>(spriteSize)));
        // Never back, when the speed drops during a step.
        m_walkedPixels = static_cast<uint8_t>(std::max<int>(m_walkedPixels, pixels));
    }

    updateWalkAnimation();
    const Point previousOffset = m_walkOffset;
    updateWalkOffset(m_walkedPixels);
    updateWalkingTile();
    if (m_cameraFollowing && m_walkOffset != previousOffset) g_map.notifyCameraMove(m_walkOffset);
    if (m_walkedPixels == spriteSize) terminateWalk();
}

void Creature::updateWalkOffset(uint8_t pixels)
{
    // One square back along the step, towards its destination as the pixels grow.
    static constexpr int kStepX[] = {0, 1, 0, -1, 1, 1, -1, -1};
    static constexpr int kStepY[] = {-1, 0, 1, 0, -1, 1, 1, -1};
    const int behind = pixels - g_gameConfig.getSpriteSize();
    m_walkOffset = Point(kStepX[m_direction] * behind, kStepY[m_direction] * behind);
}

void Creature::updateWalkingTile()
{
    const int spriteSize = g_gameConfig.getSpriteSize();
    const bool signedDisplacement = g_game.getFeature(Mwk::GameSignedDisplacement);
    const int dx = signedDisplacement ? 0 : getDisplacementX();
    const int dy = signedDisplacement ? 0 : getDisplacementY();
    // The bottom-right corner of the drawn creature in the 3 x 3 squares around its own.
    const int bottomRightX = 2 * spriteSize + m_walkOffset.x - dx - 1;
    const int bottomRightY = 2 * spriteSize + m_walkOffset.y - dy - 1;
    auto inSquare = [spriteSize](int value, int square) {
        return (square + 1) * spriteSize <= value && value <= (square + 1) * spriteSize + spriteSize - 1;
    };

    TilePtr newTile;
    if (m_position.isMapPosition()) {
        for (int xi = -1; xi <= 1 && !newTile; ++xi)
            for (int yi = -1; yi <= 1 && !newTile; ++yi) {
                if (!inSquare(bottomRightX, xi) || !inSquare(bottomRightY, yi)) continue;
                const Position square = m_position.translated(xi, yi);
                // Most updates stay over the same square: no map lookup for it.
                if (m_walkingTile && m_walkingTile->getPosition() == square) return;
                newTile = g_map.getOrCreateTile(square);
            }
    }
    if (newTile == m_walkingTile) return;

    const CreaturePtr self = asCreature();
    if (m_walkingTile) m_walkingTile->removeWalkingCreature(self);
    if (newTile) {
        newTile->addWalkingCreature(self);
        if (m_cameraFollowing) g_map.notifyTileUpdate(newTile->getPosition(), self, TileOperation::Cleaned);
    }
    setWalkingTile(std::move(newTile));
}

void Creature::setWalkingTile(TilePtr tile)
{
    if (tile && !m_walkingTile)
        creaturesDrawnOverATile().insert(this);
    else if (!tile && m_walkingTile)
        creaturesDrawnOverATile().erase(this);
    m_walkingTile = std::move(tile);
}

void Creature::terminateWalk()
{
    cancelWalkUpdate();
    if (m_walkTurnDirection != Mwk::InvalidDirection) {
        setDirection(m_walkTurnDirection);
        m_walkTurnDirection = Mwk::InvalidDirection;
    }
    leaveWalkingTile();
    m_walkedPixels = 0;
    m_walkOffset = Point(0, 0);
    m_walking = false;

    // The legs stand still one server beat later, unless the next step comes first.
    if (m_walkFinishAnimEvent) m_walkFinishAnimEvent->cancel();
    m_walkFinishAnimEvent = g_dispatcher.scheduleEvent(
        [self = asCreature()] {
            self->m_walkAnimationPhase = 0;
            self->m_walkFinishAnimEvent.reset();
        },
        g_game.getServerBeat());
}

void Creature::leaveWalkingTile()
{
    const TilePtr left = m_walkingTile;
    if (!left) return;
    setWalkingTile(nullptr);
    left->removeWalkingCreature(asCreature());
}

void Creature::leaveEveryWalkingTile()
{
    // Held while they let go: a tile's list may hold the last reference to its creature.
    std::vector<CreaturePtr> creatures;
    for (Creature* creature : creaturesDrawnOverATile())
        creatures.push_back(creature->asCreature());
    for (const CreaturePtr& creature : creatures)
        creature->leaveWalkingTile();
}

void Creature::turn(Mwk::Direction direction)
{
    if (m_walking)
        m_walkTurnDirection = direction;
    else
        setDirection(direction);
}

void Creature::setDisableWalkAnimation(bool disable)
{
    if (disable)
        ++m_disableWalkAnimation;
    else
        m_disableWalkAnimation = m_disableWalkAnimation > 1 ? m_disableWalkAnimation - 1 : 0;
}
