#pragma once

#include <cstdint>

struct PoolProgram;

// The content hash of the program's passes and packets, folded into the seed its geometry objects left
// (their textures and texture contents). Vertex positions and texture coordinates both count: a glyph or
// sprite frame that changes only its source region must still redraw the pool's framebuffer.
uint64_t programSignature(const PoolProgram& program, uint64_t seed);
