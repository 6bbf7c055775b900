#pragma once

#include "framework/geometry/color.h"
#include "framework/geometry/rect.h"
#include "framework/render/drawpool/drawobject.h"
#include "framework/render/frame/poolprogram.h"

#include <cstdint>
#include <optional>
#include <vector>

class DrawPool;

// The pool's own framebuffer, when it draws into one.
struct CompileTarget
{
    Size size;
    float scale = 1.0f;
    bool alphaWriting = true;
    bool disableBlend = false;
};

// What a compile reads of a pool; taken apart from the pool so that a recording compiles without a graphics
// context.
struct CompileSource
{
    uint8_t poolType = 0;
    const std::vector<DrawObject>* objects = nullptr;
    std::optional<CompileTarget> target;
    Color clearColor = Color::alpha;
    Rect destRect;
    Rect srcRect;
    ShaderParams shaderParams;
    bool usesAtlas = false;
    Size screenSize;
};

// The recording about to be published, with the pool's framebuffer and frame parameters; recording thread.
CompileSource compileSourceOf(const DrawPool& pool, const Size& screenSize);

// Translates the recording into passes and packets. What cannot be expressed is skipped and listed in the
// program's errors; the rest still compiles.
void compileProgram(const CompileSource& source, PoolProgram& program);

// Makes every pool compile its recordings at release, against the graphics context's viewport.
void installFrameCompiler();
void removeFrameCompiler();
