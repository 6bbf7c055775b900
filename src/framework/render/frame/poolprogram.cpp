#include "framework/render/frame/poolprogram.h"

void PoolProgram::clear()
{
    signature = 0;
    coords.clear();
    passes.clear();
    uploads.clear();
    keptTextures.clear();
    poolTarget = false;
    targetHandle = 0;
    destRect = Rect();
    srcRect = Rect();
    compositeBlend = true;
    compositeAlphaWrite = true;
    materialId = 0;
    materialTextures = {};
    params = {};
    compositeOpacity = 1.0f;
    usesAtlas = false;
    errors.clear();
}
