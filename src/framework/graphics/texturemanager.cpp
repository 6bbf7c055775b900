/*
 * Defines the shared texture manager, whose shutdown empties the matrix table.
 */
#include "framework/graphics/texturemanager.h"

TextureManager g_textures;

void TextureManager::terminate() { m_matrices.clear(); }
