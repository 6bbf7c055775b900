#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/point.h"

class ThingType;

// Told of every draw of a thing type that has one, as the draw begins on the thread that records the pool.
// The tests' draw recorder is one: it writes down what the game objects ask their types to draw.
class ThingTypeDrawObserver
{
public:
    struct Draw
    {
        Point dest;
        int layer;
        int xPattern;
        int yPattern;
        int zPattern;
        int phase;
        Color color;
        bool drawThings;
    };

    virtual void onDraw(const ThingType& type, const Draw& draw) = 0;

protected:
    ~ThingTypeDrawObserver() = default;
};
