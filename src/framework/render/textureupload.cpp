#include "framework/render/textureupload.h"

#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawobject.h"
#include "framework/render/renderregistry.h"

void applyTextureUpload(const TextureUpload& upload)
{
    // The registry holds a texture dying on another thread back until its upload is done.
    RenderRegistry::instance().withTexture(upload.textureId, [&upload](Texture& texture) {
        if (texture.getId() == 0 || !upload.size.isValid()) return;
        const auto bytes =
            static_cast<size_t>(upload.size.width()) * static_cast<size_t>(upload.size.height()) * 4;
        if (upload.pixels.size() != bytes) return;
        // A texture that a recording thread sized anew (the light map) takes its size here, where OpenGL runs.
        texture.resize(upload.size);
        if (texture.getSize() != upload.size) return;
        texture.uploadPixels(upload.pixels.data(), 0, 4, false);
    });
}
