#pragma once

#include <memory>
#include <vector>

// Names of the UI core shared by its files, without their headers.
class UIWidget;
class UILayout;
class UIAnchorLayout;
class UIManager;
class HtmlNode;
class Texture;
class PainterShaderProgram;

using UIWidgetPtr = std::shared_ptr<UIWidget>;
using UILayoutPtr = std::shared_ptr<UILayout>;
using UIAnchorLayoutPtr = std::shared_ptr<UIAnchorLayout>;
using HtmlNodePtr = std::shared_ptr<HtmlNode>;
using TexturePtr = std::shared_ptr<Texture>;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;

// Children in drawing order: the last one is drawn on top. A vector, so that walking the tree reads the
// children of a widget from one block.
using UIWidgetList = std::vector<UIWidgetPtr>;
