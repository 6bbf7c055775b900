/*
 * Draws the widget's image from quads kept between draws. drawImage picks the texture or animation
 * frame, has buildImageCoords rebuild the quads when the screen rect or the atlas region has
 * changed, and passes texture, quads and color to the draw recorder. m_imageCachedRect tells which
 * screen rect the kept quads belong to.
 */
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/atlasregion.h"
#include "framework/ui/imagepieces.h"
#include "framework/ui/uidrawrecorder.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uiwidget.h"

void UIWidget::drawImage(const Rect& screenRect)
{
    if (!m_imageTexture || !screenRect.isValid()) return;
    TexturePtr drawn = m_imageTexture;
    if (drawn->isAnimatedTexture() && hasProperty(PropImageIndividualAnimation)) {
        auto& animated = static_cast<AnimatedTexture&>(*m_imageTexture);
        // If the animation yields no frame, the animated texture itself is drawn.
        if (TexturePtr frame = animated.get(m_imageAnimationFrame, m_imageAnimationTimer)) drawn = std::move(frame);
    }
    // The quads address the texels where the pool samples them: in the atlas layer once the texture is there.
    if (const AtlasRegion* region = drawn->getAtlasRegion(); region != m_imageAtlasRegion) {
        // Stored before the rebuild below, because buildImageCoords reads the offset from it.
        m_imageAtlasRegion = region;
        invalidateImage();
    }
    if (screenRect != m_imageCachedRect) {
        m_imageCachedRect = screenRect;
        buildImageCoords(screenRect);
    }

    UIDrawRecorder& recorder = g_ui.getDrawRecorder();
    recorder.setDrawOrder(m_imageDrawOrder);
    recorder.addTexturedCoordsBuffer(drawn, m_imageCoords, m_imageColor);
    // Back to 0, so that what is recorded next doesn't inherit this image's order.
    recorder.setDrawOrder(0);
}

void UIWidget::buildImageCoords(const Rect& screenRect)
{
    if (m_imageCoords)
        m_imageCoords->clear();
    else
        m_imageCoords = std::make_shared<CoordsBuffer>();
    Rect destination;
    // A valid image rect is relative to the widget: one at (4, 4) on a widget at (100, 50) lands
    // at (104, 54) with its own size. An invalid one lends only its corner as an offset, and the
    // size comes from the screen rect.
    if (m_imageRect.isValid()) {
        destination = m_imageRect;
        destination.translate(screenRect.topLeft());
    } else {
        destination = screenRect;
        destination.translate(m_imageRect.topLeft());
    }
    const Size& textureSize = m_imageTexture->getSize();
    const Rect area = m_imageClip.isValid() ? m_imageClip : Rect(Point(0, 0), textureSize);
    const bool bordered = hasProperty(PropImageBordered);
    const bool tiled = bordered || hasProperty(PropImageRepeated);

    std::vector<ImagePiece> pieces;
    // The order decides when several properties are set: a border wins over the fixed ratio.
    if (bordered)
        pieces = nineSlicePieces(destination, area, m_imageBorder);
    else if (hasProperty(PropImageFixedRatio))
        pieces = {{destination, fixedRatioSource(textureSize, destination.size())}};
    else
        pieces = {{destination, area}};

    const Point atlasOffset = m_imageAtlasRegion ? Point(m_imageAtlasRegion->x, m_imageAtlasRegion->y) : Point(0, 0);
    for (ImagePiece& piece : pieces) {
        // A piece that shows nothing adds no vertices either: they would draw without texels.
        if (!piece.source.isValid()) continue;
        // Shifted only after the pieces were cut in texture coordinates: with the region at (256,
        // 64), a source at (8, 0) is read from (264, 64).
        piece.source.translate(atlasOffset);
        if (tiled)
            m_imageCoords->addRepeatedRects(piece.destination, piece.source);
        else
            m_imageCoords->addRect(piece.destination, piece.source);
    }
}
