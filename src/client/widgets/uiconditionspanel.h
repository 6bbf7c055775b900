#pragma once

#include "framework/ui/uiwidget.h"

#include <string>

// The panel that holds the scripts' condition icons: a plain widget whose style may also give its background
// as "fill-color".
class UIConditionsPanel : public UIWidget
{
public:
    ~UIConditionsPanel() override;

    void onStyleApply(const std::string& styleName, const MWMLNodePtr& styleNode) override;
};
