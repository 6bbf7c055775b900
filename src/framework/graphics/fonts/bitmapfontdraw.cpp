#include "framework/graphics/fonts/bitmapfont.h"

const AtlasRegion* BitmapFont::getAtlasRegion() const
{
    return nullptr;
}

Point BitmapFont::getAtlasOffset() const
{
    return {};
}
