#pragma once

#include "framework/geometry/rect.h"
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/declarations.h"
#include "framework/render/frame/renderframe.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A pool's recording compiled for the frame render path, on the recording thread; it travels to the main
// thread with the recording it was compiled from. Its vectors keep their storage from compile to compile.
struct PoolProgram
{
    // The pool type, 5 (none) until the first compile.
    uint8_t poolType = 5;
    // Content hash of what the program draws: an unchanged signature lets the pool's framebuffer be kept.
    uint64_t signature = 0;
    CoordsBuffer coords;
    std::vector<RenderPass> passes;
    // The pixel uploads published since the main thread last took this pool's program; filled by the take,
    // so that each upload runs once, unchanged publications included.
    std::vector<TextureUpload> uploads;
    // Holds every texture a packet draws from until the next compile.
    std::vector<TexturePtr> keptTextures;
    // The pool draws into its own framebuffer rather than on the screen.
    bool poolTarget = false;
    uint32_t targetHandle = 0;
    // The unique id of the pool framebuffer's texture when the main thread took the program: a resize replaces
    // that texture, and what the framebuffer held goes with it.
    uint32_t targetTextureId = 0;
    Rect destRect;
    Rect srcRect;
    bool compositeBlend = true;
    bool compositeAlphaWrite = true;
    uint16_t materialId = 0;
    std::array<uint32_t, 3> materialTextures{};
    std::array<float, 20> params{};
    float compositeOpacity = 1.0f;
    bool usesAtlas = false;
    // What could not be compiled; such a program is drawn through the painter instead.
    std::vector<std::string> errors;

    bool isComplete() const { return errors.empty(); }
    // Where the pool's framebuffer (of `targetSize`) is composited, and through which shader; an invalid
    // rectangle stands for the whole framebuffer.
    void placeComposite(const Size& targetSize, const Rect& dest, const Rect& src, const ShaderParams& shader);
    void clear();
    // Empty packet storage of the passes the last clear dropped, for the next compile to fill; none left
    // gives a new vector.
    std::vector<RenderPacket> takePacketStorage();

private:
    std::vector<std::vector<RenderPacket>> m_spareStorage;
};
