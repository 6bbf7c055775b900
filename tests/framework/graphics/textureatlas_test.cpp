#include "framework/graphics/textures/texture.h"
#include "framework/graphics/textures/textureatlas.h"
#include "support/glfixture.h"
#include "texturetesting.h"

#include <gtest/gtest.h>

namespace {

class TextureAtlasTest : public GLTest
{
};

TEST_F(TextureAtlasTest, OnlyTexturesOfAFittingSizeMayEnter)
{
    struct Case
    {
        Size size;
        bool smooth;
        bool admitted;
    };
    const TextureAtlas atlas(1, 2048, true);
    for (const Case& row :
         {Case{Size(7, 7), false, false}, Case{Size(8, 8), false, true}, Case{Size(3, 3), true, false},
          Case{Size(4, 4), true, true}, Case{Size(7, 64), false, false}, Case{Size(1211, 1211), false, true},
          Case{Size(1212, 1212), false, false}, Case{Size(2046, 8), true, false}, Case{Size(2044, 8), true, true}}) {
        const auto texture = std::make_shared<Texture>(filledImage(row.size, 0));
        texture->setSmooth(row.smooth);
        EXPECT_EQ(atlas.canAdd(*texture), row.admitted)
            << row.size.width() << "x" << row.size.height() << (row.smooth ? " smooth" : "");
    }
}

TEST_F(TextureAtlasTest, TheSizeStopsAtTheConfiguredLimitAndAMapAtlasStartsWithoutLinearLayer)
{
    const TextureAtlas map(0, 16384, false);
    EXPECT_EQ(map.getSize(), Size(8192, 8192));
    EXPECT_EQ(map.getType(), 0);
    EXPECT_EQ(map.getStats(), "size=8192x8192 cached=0 | nearest:layers=1 textures=0 free=1 inactive=0 | "
                              "linear:layers=0 textures=0 free=0 inactive=0");
}

} // namespace
