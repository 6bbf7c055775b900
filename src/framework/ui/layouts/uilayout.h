#pragma once

#include "framework/luaengine/luaobject.h"
#include "framework/ui/declarations.h"

#include <cstdint>

class MWMLNode;
using MWMLNodePtr = std::shared_ptr<MWMLNode>;

// Places the children of one widget. A pass runs at once, is suppressed while updates are disabled and is
// postponed to the end of the dispatcher poll when asked for during a pass: passes never nest.
class UILayout : public LuaObject
{
public:
    explicit UILayout(UIWidgetPtr parentWidget) : m_parentWidget(std::move(parentWidget)) {}
    ~UILayout() override;

    void update();
    // One pass at the end of the current dispatcher poll.
    void updateLater();
    void disableUpdates() { ++m_updateDisabled; }
    // Never below 0; runs no pass.
    void enableUpdates()
    {
        if (m_updateDisabled > 0) --m_updateDisabled;
    }
    void setParent(UIWidgetPtr parentWidget) { m_parentWidget = std::move(parentWidget); }
    const UIWidgetPtr& getParentWidget() const { return m_parentWidget; }
    bool isUpdateDisabled() const { return m_updateDisabled != 0; }
    bool isUpdating() const { return m_updating; }

    virtual void applyStyle(const MWMLNodePtr& styleNode);
    virtual void addWidget(const UIWidgetPtr& widget);
    virtual void removeWidget(const UIWidgetPtr& widget);
    virtual bool isUIAnchorLayout() { return false; }
    virtual bool isUIBoxLayout() { return false; }
    virtual bool isUIHorizontalLayout() { return false; }
    virtual bool isUIVerticalLayout() { return false; }
    virtual bool isUIGridLayout() { return false; }

protected:
    // Places the children; whether some child's rect changed.
    virtual bool internalUpdate() { return false; }
    // False after a pass whose placements can never settle (an anchor cycle): the pass they would ask for
    // would move the same widgets again, without end.
    virtual bool lastPassSettled() const { return true; }
    // At the end of the poll the parent's height (or width) becomes `size`, from its top-left corner as it is
    // then; a pass never resizes its own parent while it runs.
    void resizeParentLater(int32_t size, bool height);

    UIWidgetPtr m_parentWidget;
    uint8_t m_updateDisabled{0};
    bool m_updating{false};
    bool m_updateScheduled{false};

private:
    // The scheduled pass was asked for by the placements of a pass that did not settle.
    bool m_dropScheduledPass{false};
};
