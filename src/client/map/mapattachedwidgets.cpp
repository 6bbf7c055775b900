#include "client/game-objects/attachableobject.h"
#include "client/game-objects/creature.h"
#include "client/game/game.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "client/map/tile.h"
#include "framework/app/graphicalapplication.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uiwidget.h"

#include <cmath>

namespace {

// The owner's place: a tile's square, a thing's position; nothing for any other object.
Position ownerPosition(AttachableObject& owner)
{
    if (owner.isTile()) return static_cast<Tile&>(owner).getPosition();
    if (owner.isThing()) return static_cast<Thing&>(owner).getPosition();
    return {};
}

// Where a creature's widget stands inside its square: the creature's walk and jump, its elevation and, unless
// the server places creatures itself, its type's displacement.
Point creatureShift(Creature& creature, float scale, bool serverDisplacement)
{
    const float elevation = creature.getDrawElevation();
    const Point& walk = creature.getWalkOffset();
    const PointF& jump = creature.getJumpOffset();
    Point displacement;
    if (!serverDisplacement) displacement = {creature.getDisplacementX(), creature.getDisplacementY()};
    const int x = static_cast<int>((static_cast<float>(walk.x) - elevation + 16 - displacement.x) * scale) -
                  static_cast<int>(std::round(jump.x * scale));
    const int y = static_cast<int>((static_cast<float>(walk.y) - elevation - 2 - displacement.y) * scale) -
                  static_cast<int>(std::round(jump.y * scale));
    return {x, y};
}

int unscaleHud(int coordinate, float hudScale)
{
    const auto value = static_cast<float>(coordinate);
    return static_cast<int>(value - value * (1.0f - 1.0f / hudScale));
}

} // namespace

void Map::addAttachedWidgetToObject(const UIWidgetPtr& widget, const AttachableObjectPtr& object)
{
    m_attachedObjectWidgets.try_emplace(widget, object);
}

bool Map::removeAttachedWidgetFromObject(const UIWidgetPtr& widget)
{
    const auto it = m_attachedObjectWidgets.find(widget);
    if (it == m_attachedObjectWidgets.end()) return false;
    // The caller's pointer may be the table's own key. Destroying runs the widget's handlers, which may change
    // the table: the entry goes first.
    const UIWidgetPtr removed = widget;
    m_attachedObjectWidgets.erase(it);
    if (!removed->isDestroyed()) removed->destroy();
    return true;
}

void Map::updateAttachedWidgets(const MapViewPtr& view)
{
    if (m_attachedObjectWidgets.empty()) return;
    g_drawPool.select(DrawPoolType::MAP);
    const DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
    const float poolScale = pool ? pool->getScaleFactor() : 1.0f;
    const MapViewDrawingState& state = view->getDrawingState();
    const Position& camera = state.cachedCameraPosition;
    const int tileSize = view->getTileSize();
    const Point& centre = view->getVirtualCenterOffset();
    const float hudScale = g_app.getHUDScale();
    const bool serverDisplacement = g_game.getFeature(Mwk::GameSignedDisplacement);

    for (const auto& [widget, weakOwner] : m_attachedObjectWidgets) {
        if (widget->isDestroyed() || widget->isHidden()) continue;
        const AttachableObjectPtr owner = weakOwner.lock();
        if (!owner) continue;
        const Position position = ownerPosition(*owner);
        if (!position.isValid()) continue;

        const int floorShift = position.z - camera.z;
        int x = (centre.x + position.x - camera.x + floorShift) * tileSize - state.sourceOrigin.x;
        int y = (centre.y + position.y - camera.y + floorShift) * tileSize - state.sourceOrigin.y;
        if (owner->isThing() && static_cast<Thing&>(*owner).isCreature()) {
            const Point shift = creatureShift(static_cast<Creature&>(*owner), poolScale, serverDisplacement);
            x += shift.x;
            y += shift.y;
        }
        x = static_cast<int>(static_cast<float>(x) * state.scaleX) + widget->getMarginLeft() -
            widget->getMarginRight() + state.rect.x1;
        y = static_cast<int>(static_cast<float>(y) * state.scaleY) + widget->getMarginTop() -
            widget->getMarginBottom() + state.rect.y1;
        if (hudScale != 1.0f) {
            x = unscaleHud(x, hudScale);
            y = unscaleHud(y, hudScale);
        }
        // The widget's own events of the move come later, from the dispatcher, so the table holds still here.
        if (widget->getRect().topLeft() == Point(x, y)) continue;
        widget->disableUpdateTemporarily();
        widget->setRect(Rect(Point(x, y), widget->getSize()));
    }
}
