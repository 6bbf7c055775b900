#pragma once

#include <memory>

// Pointer aliases of the graphics classes that other headers name without needing their definitions.
class Image;

using ImagePtr = std::shared_ptr<Image>;

class Texture;
class AnimatedTexture;
class FrameBuffer;

using TexturePtr = std::shared_ptr<Texture>;
using AnimatedTexturePtr = std::shared_ptr<AnimatedTexture>;
using FrameBufferPtr = std::shared_ptr<FrameBuffer>;
