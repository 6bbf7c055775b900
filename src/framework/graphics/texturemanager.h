#pragma once

#include <cstdint>

#include "framework/geometry/size.h"
#include "framework/graphics/texturematrixtable.h"

// The texture cache and everything that serves textures as a whole (`g_textures`).
class TextureManager
{
public:
    void terminate();

    uint16_t getMatrixId(const Size& size, bool upsideDown) { return m_matrices.getMatrixId(size, upsideDown); }
    const Matrix3* getMatrix(uint16_t index) const { return m_matrices.getMatrix(index); }

private:
    TextureMatrixTable m_matrices;
};

extern TextureManager g_textures;
