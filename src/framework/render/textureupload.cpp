#include "framework/render/textureupload.h"

#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawobject.h"
#include "framework/render/renderregistry.h"

void applyTextureUpload(const TextureUpload& upload)
{
    // The registry holds a texture dying on another thread back until its upload is done.
    RenderRegistry::instance().withTexture(upload.textureId, [&upload](Texture& texture) {
        const Size size = texture.getSize();
        const auto bytes = static_cast<size_t>(size.width()) * static_cast<size_t>(size.height()) * 4;
        if (texture.getId() == 0 || size != upload.size || upload.pixels.size() != bytes) return;
        texture.uploadPixels(upload.pixels.data(), 0, 4, false);
    });
}
