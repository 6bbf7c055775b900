/*
 * Turns an image source into a texture and stores the values that place and color it.
 * setImageSource loads from a path or from base64 text and hands the result to setImageTexture,
 * which restarts animations and may size the widget from the texture. The other setters store
 * their value and call invalidateImage. Offset and size live together in m_imageRect, whose edges
 * are inclusive.
 */
#include "framework/graphics/coordsbuffer.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/net/crypt.h"
#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <span>

// The widget's one image: where it comes from, how it is placed, and the settings its drawing reads. Every
// change of what is drawn only drops the kept quads; the next draw rebuilds them.

void UIWidget::setImageSource(const std::string& source, bool base64)
{
    if (source.empty()) {
        m_imageSource.clear();
        setImageTexture(nullptr);
        return;
    }
    TexturePtr texture;
    if (base64) {
        const std::string bytes = g_crypt.base64Decode(source);
        if (!bytes.empty())
            texture = g_textures.loadTexture(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                             "base64 image of " + m_id);
    } else {
        m_imageSource = source;
        // Smoothing is read at this moment, so the property has to be set before the source to
        // count for this request.
        texture = g_textures.getTexture(source, hasProperty(PropImageSmooth));
    }
    // A source that gave no texture arrives here as null and removes the former image.
    setImageTexture(texture);
}

void UIWidget::setImageTexture(const TexturePtr& texture)
{
    invalidateImage();
    m_imageTexture = texture;
    if (!m_imageTexture) return;

    if (m_imageTexture->isAnimatedTexture()) {
        // With its own timer and frame the widget runs the animation from the start for itself.
        // Otherwise the texture object restarts, and with it the animation of whoever else holds
        // that object.
        if (hasProperty(PropImageIndividualAnimation)) {
            m_imageAnimationTimer.restart();
            m_imageAnimationFrame = 0;
        } else {
            std::static_pointer_cast<AnimatedTexture>(m_imageTexture)->restart();
        }
    }

    const bool autoResize = hasProperty(PropImageAutoResize);
    if (m_rect.isValid() && !autoResize) return;
    const Size& imageSize = m_imageTexture->getSize();
    // A 32 by 16 texture on a widget 100 wide and 0 high gives 100 by 16, and with auto-resize 32
    // by 16. setRect still applies the size limits.
    const int32_t width = autoResize || m_rect.width() <= 0 ? imageSize.width() : m_rect.width();
    const int32_t height = autoResize || m_rect.height() <= 0 ? imageSize.height() : m_rect.height();
    setRect(Rect(m_rect.topLeft(), Size(width, height)));
}

int32_t UIWidget::getImageTextureWidth() const
{
    return m_imageTexture ? m_imageTexture->getWidth() : 0;
}

int32_t UIWidget::getImageTextureHeight() const
{
    return m_imageTexture ? m_imageTexture->getHeight() : 0;
}

void UIWidget::setImageClip(const Rect& clip)
{
    m_imageClip = clip;
    invalidateImage();
}

void UIWidget::setImageRect(const Rect& rect)
{
    m_imageRect = rect;
    invalidateImage();
}

void UIWidget::setImageOffset(const Point& offset)
{
    m_imageRect.moveTo(offset.x, offset.y);
    invalidateImage();
}

void UIWidget::setImageOffsetX(int32_t x)
{
    m_imageRect.x1 = x;
    invalidateImage();
}

void UIWidget::setImageOffsetY(int32_t y)
{
    m_imageRect.y1 = y;
    invalidateImage();
}

void UIWidget::setImageWidth(int32_t width)
{
    // Measured from the current left edge, so that one has to be set first: with x1 at 10, a width
    // of 32 puts x2 at 41. A width of 0 makes the rect invalid, and drawing then fills the
    // widget's rect, moved by the offset.
    m_imageRect.x2 = m_imageRect.x1 + width - 1;
    invalidateImage();
}

void UIWidget::setImageHeight(int32_t height)
{
    m_imageRect.y2 = m_imageRect.y1 + height - 1;
    invalidateImage();
}

void UIWidget::setImageSize(const Size& size)
{
    setImageWidth(size.width());
    setImageHeight(size.height());
}

void UIWidget::setImageColor(const Color& color)
{
    m_imageColor = color;
    invalidateImage();
}

void UIWidget::setImageBorder(int32_t border)
{
    for (const BoxSide side : {BoxSide::Top, BoxSide::Right, BoxSide::Bottom, BoxSide::Left})
        setImageBorderSide(side, border);
}

void UIWidget::setImageBorderSide(BoxSide side, int32_t border)
{
    m_imageBorder.at(side) = border;
    // Set for a border of 0 too. From then on the image is drawn in nine-slice pieces, whatever
    // the fixed ratio property says.
    setProperty(PropImageBordered, true);
    invalidateImage();
}

void UIWidget::setImageFixedRatio(bool fixed)
{
    setProperty(PropImageFixedRatio, fixed);
    invalidateImage();
}

void UIWidget::setImageRepeated(bool repeated)
{
    setProperty(PropImageRepeated, repeated);
    invalidateImage();
}
