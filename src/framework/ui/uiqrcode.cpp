#include "framework/ui/uiqrcode.h"

#include "framework/core/markup/mwmlnode.h"
#include "framework/graphics/image.h"
#include "framework/graphics/textures/texture.h"

void UIQrCode::setCode(const std::string& code, int32_t border)
{
    m_code = code;
    // The image logs why a text cannot be encoded; the widget then shows nothing rather than an older code.
    const ImagePtr image = code.empty() ? nullptr : Image::fromQRCode(code, border);
    if (!image) m_code.clear();
    setImageTexture(image ? std::make_shared<Texture>(image, false, false) : nullptr);
}

void UIQrCode::setCodeBorder(int32_t border)
{
    m_codeBorder = border;
    setCode(m_code, border);
}

void UIQrCode::parseCustomStyle(const MWMLNodePtr& styleNode)
{
    for (const MWMLNodePtr& attribute : styleNode->children()) {
        const std::string tag = attribute->tag();
        if (tag == "code")
            setCode(attribute->value<std::string>(), m_codeBorder);
        else if (tag == "code-border")
            setCodeBorder(attribute->value<int>());
    }
}
