/*
 * Keeps the style registry that widgets are built from. Importing a document passes its
 * declarations one by one to importStyleFromNode, which lays each over a copy of its base and
 * registers the result under two spellings. Lookups go through getStyle, which also makes widget
 * class styles on demand, so both imports and queries can grow the registry.
 */
#include "framework/core/logger.h"
#include "framework/core/markup/mwmldocument.h"
#include "framework/core/resources/resourcemanager.h"
#include "framework/platform/platform.h"
#include "framework/stdext/string.h"
#include "framework/ui/uimanager.h"
#include "framework/ui/uistylefiles.h"

bool UIManager::importStyle(const std::string& file, bool checkDeviceStyles)
{
    const std::string path = g_resources.guessFilePath(file, "mwui");
    try {
        importStylesFromDocument(MWMLDocument::parse(path));
    } catch (const std::exception& e) {
        g_logger.error("Failed to import UI styles from '{}': {}", path, e.what());
        return false;
    }
    if (checkDeviceStyles) {
        // The variants are optional: only one that exists is imported, so that a broken one is reported and an
        // absent one is not.
        for (const std::string& variant : {g_platform.getDeviceShortName(), g_platform.getOsShortName()}) {
            if (variant.empty()) continue;
            const std::string variantFile = styleVariantFile(file, variant);
            // Passing false stops the recursion at one level, and the result is dropped: a variant
            // that fails is logged by its own call while this import still returns true.
            if (g_resources.fileExists(g_resources.guessFilePath(variantFile, "mwui"))) importStyle(variantFile, false);
        }
    }
    return true;
}

void UIManager::importStylesFromDocument(const MWMLNodePtr& document)
{
    for (const MWMLNodePtr& node : document->children()) {
        const std::string tag = node->tag();
        if (tag.empty() || tag.front() == '&') continue;
        if (isStyleDeclaration(tag)) importStyleFromNode(node);
    }
}

void UIManager::importStyleFromNode(const MWMLNodePtr& styleNode)
{
    // "A < B" gives the two parts needed; a tag such as "A < B < C" gives three and is refused.
    const std::vector<std::string> names = stdext::split(styleNode->tag(), "<");
    if (names.size() != 2) throw MWMLException(*styleNode, "not a valid style declaration");
    std::string name = names[0];
    std::string base = names[1];
    stdext::trim(name);
    stdext::trim(base);

    const bool unique = name.starts_with('#');
    if (unique) {
        name.erase(0, 1);
        stdext::trim(name);
        styleNode->setTag(name);
        // The mark is written on the declaration itself, so the merge below carries it into the
        // registered style, where later declarations look for it.
        styleNode->writeAt("__unique", true);
    }
    if (name.empty()) throw MWMLException(*styleNode, "not a valid style declaration");

    // A unique style keeps its name against later declarations that are not unique themselves.
    if (const auto existing = m_styles.find(name);
        existing != m_styles.end() && existing->second->valueAt<bool>("__unique", false) && !unique)
        return;

    // The base is resolved now, so it must be declared earlier, unless it is a "UI" class. Working
    // on a copy leaves the base as it was, and replacing the base later does not change this
    // style.
    const MWMLNodePtr baseStyle = getStyle(base);
    if (!baseStyle) throw stdext::exception("base style '{}', is not defined", base);
    const MWMLNodePtr style = baseStyle->clone();
    style->merge(*styleNode);
    // getStyleName answers with this tag, so it has to be the declared name without "#" or the
    // base.
    style->setTag(name);
    registerStyle(name, style);
}

void UIManager::registerStyle(const std::string& name, const MWMLNodePtr& style)
{
    m_styles[name] = style;
    std::string lowerName = name;
    stdext::tolower(lowerName);
    // Both keys share one node: "MyButton" is also found as "mybutton", but not as "MYBUTTON". A
    // later "Mybutton" takes over the lower-case key and leaves "MyButton" in place.
    m_styles[lowerName] = style;
}

MWMLNodePtr UIManager::getStyle(const std::string& styleName)
{
    if (const auto it = m_styles.find(styleName); it != m_styles.end()) return it->second;
    // Every widget class is a style of its own, made on first use.
    if (styleName.size() >= 2 && styleName.starts_with("UI")) {
        const MWMLNodePtr style = MWMLNode::create(styleName);
        // Styles derived from this one inherit the entry through the copy of their base, which is
        // how createWidgetFromMWML learns the class to instantiate. Whether such a class exists is
        // not checked here.
        style->writeAt("__class", styleName);
        registerStyle(styleName, style);
        return style;
    }
    return nullptr;
}

std::string UIManager::getStyleName(const std::string& styleName)
{
    const MWMLNodePtr style = getStyle(styleName);
    return style ? style->tag() : std::string();
}

std::string UIManager::getStyleClass(const std::string& styleName)
{
    const MWMLNodePtr style = getStyle(styleName);
    if (!style) return {};
    // A style without the entry gives an empty string, just like an unknown style.
    const MWMLNodePtr widgetClass = style->get("__class");
    return widgetClass ? widgetClass->value<std::string>() : std::string();
}
