#pragma once

#include "client/game-objects/creaturetesting.h"
#include "client/map/map.h"
#include "client/map/mapview.h"
#include "framework/core/logger.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// A creature whose walk, jump, elevation-free pose and type displacement the test sets.
class PosedCreature final : public Creature
{
public:
    void pose(const Point& walkOffset, bool walking = false, Mwk::Direction direction = Mwk::South)
    {
        m_walkOffset = walkOffset;
        m_walking = walking;
        m_direction = direction;
    }
    void jumpAt(const PointF& offset) { m_jumpOffset = offset; }
    void displace(const Point& displacement) { m_displacement = displacement; }
    void placeAt(const Position& position) { m_position = position; }

    int getDisplacementX() override { return m_displacement.x; }
    int getDisplacementY() override { return m_displacement.y; }

private:
    Point m_displacement;
};

// The map with the default game setup (viewport 8 x 6, so an aware range of {8, 6, 9, 7}; sprites of 32 pixels;
// sea floor 7, 16 floors), the client's script API and a held clock; views made by the test with a texture
// limit of its choosing.
class MapViewTest : public CreatureTest
{
protected:
    static constexpr int kLargeTextures = 1 << 16;

    void SetUp() override
    {
        CreatureTest::SetUp();
        g_lua.registerClass<PosedCreature, Creature>();
    }

    static std::shared_ptr<MapView> makeView(int maxTextureSize = kLargeTextures)
    {
        return std::make_shared<MapView>([maxTextureSize] { return maxTextureSize; });
    }

    // The error lines the work logged, without their traces.
    static std::string errorsOf(const std::function<void()>& work)
    {
        const std::string log = capturingLog(work);
        std::string errors;
        for (size_t start = 0; start < log.size();) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            const std::string line = log.substr(start, end - start);
            if (line.rfind("ERROR: ", 0) == 0) errors += (errors.empty() ? "" : "|") + line.substr(7);
            start = end + 1;
        }
        return errors;
    }
};
