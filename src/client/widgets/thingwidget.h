#pragma once

#include "framework/ui/uiwidget.h"

#include <memory>
#include <string>

// What the effect and missile widgets share: one thing of their kind, stretched over the padding rectangle,
// with the shader name it takes and the flags that scripts and styles set.
template <class T> class ThingWidget : public UIWidget
{
public:
    ThingWidget() { setDraggable(true); }

    void setVirtual(bool isVirtual) { m_virtual = isVirtual; }
    bool isVirtual() const { return m_virtual; }
    // Stored for styles; the drawing does not read it.
    bool isShowingId() const { return m_showId; }

    void drawSelf(DrawPoolType pane) override;
    void setShader(const std::string& name) override
    {
        m_shaderName = name;
        if (m_thing) m_thing->setShader(name);
    }
    bool hasShader() const override { return m_thing && m_thing->hasShader(); }

protected:
    // The thing of the id, made when there is none, or none for id 0.
    void setThingId(int id);
    // The keys both widgets know; false for any other tag.
    bool applyCommonStyleKey(const std::string& tag, const MWMLNode& node);

    std::string m_shaderName;
    std::shared_ptr<T> m_thing;
    bool m_virtual{false};
    bool m_showId{false};
    bool m_thingVisible{true};
};
