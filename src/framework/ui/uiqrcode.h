#pragma once

#include "framework/ui/uiwidget.h"

#include <cstdint>
#include <string>

// Shows a text as a QR code: one pixel per module, black on a white margin, made once per change and shown
// as the widget's image, so every image setting applies to it.
class UIQrCode : public UIWidget
{
public:
    // The border (light modules around the symbol) is used for this image only; `codeBorder` stays. An empty
    // code, or one that cannot be encoded, leaves the widget without an image and without a code.
    void setCode(const std::string& code, int32_t border);
    void setCodeBorder(int32_t border);

    const std::string& getCode() const { return m_code; }
    int32_t getCodeBorder() const { return m_codeBorder; }

    void parseCustomStyle(const MWMLNodePtr& styleNode) override;

private:
    std::string m_code;
    int32_t m_codeBorder{1};
};
