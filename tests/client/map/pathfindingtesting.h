/*
 * Builds small worlds for route searches: the helpers place ground, attributed things and
 * creatures on the global g_map, and walk turns a list of steps back into the position it ends at.
 * Ground has to be laid separately, since put and creature add only their own thing.
 */
#pragma once

#include "client/map/map.h"
#include "minimaptesting.h"

#include <memory>
#include <vector>

using Steps = std::vector<Mwk::Direction>;

// The live map is aware of the squares around (100, 100, 7); the minimap answers for the rest.
class PathFindingTest : public MinimapTest
{
public:
    void SetUp() override
    {
        MinimapTest::SetUp();
        // Set again before each test, so a centre moved by one test does not carry over.
        g_map.setCentralPosition(kCentre);
    }

    static void ground(const Position& position, uint16_t speed = 100)
    {
        g_map.addThing(std::make_shared<TestItem>("ground", makeType(ThingCategoryItem, bits({ThingFlagAttrGround}),
                                                                     TypeShape{.groundSpeed = speed})),
                       position, -1);
    }
    // Ground on every square of the rectangle, inclusive.
    static void groundArea(const Position& from, const Position& to)
    {
        for (int y = from.y; y <= to.y; ++y)
            for (int x = from.x; x <= to.x; ++x)
                ground({x, y, from.z});
    }
    static void put(const Position& position, ThingFlagAttr attribute)
    {
        g_map.addThing(std::make_shared<TestItem>("thing", makeType(ThingCategoryItem, bits({attribute}))), position,
                       -1);
    }
    static void creature(const Position& position, bool passable)
    {
        auto made = std::make_shared<TestCreature>("someone", kinds::outfit());
        made->setPassable(passable);
        g_map.addThing(made, position, -1);
    }
    static Position walk(Position from, const Steps& steps)
    {
        for (const Mwk::Direction step : steps)
            from = from.translatedToDirection(step);
        return from;
    }

    static constexpr Position kCentre{100, 100, 7};
    // Far outside what the live map is aware of around kCentre, so what the minimap remembers
    // decides here.
    static constexpr Position kFar{30000, 30000, 7};
};
