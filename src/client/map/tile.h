#pragma once

#include "client/game-objects/attachableobject.h"

// One square of the map, holding the things that stand on it. Until the map keeps tiles it holds nothing but
// what every attachable object has.
class Tile : public AttachableObject
{
public:
    LuaObjectPtr attachedObjectToLuaObject() override { return shared_from_this(); }
    bool isTile() override { return true; }
};
