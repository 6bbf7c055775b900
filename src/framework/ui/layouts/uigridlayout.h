#pragma once

#include "framework/geometry/size.h"
#include "framework/ui/layouts/uilayout.h"

// Places the visible children into equal cells, line by line, left to right. The column count is fixed or, with
// flow, follows the parent's width; a line limit leaves the children beyond it untouched; with auto spacing the
// columns spread over the whole width; with fit children the parent's height follows the lines used.
class UIGridLayout : public UILayout
{
public:
    using UILayout::UILayout;

    // Each known key is applied with a pass of its own.
    void applyStyle(const MWMLNodePtr& styleNode) override;
    void addWidget(const UIWidgetPtr& widget) override;
    void removeWidget(const UIWidgetPtr& widget) override;
    bool isUIGridLayout() override { return true; }

    void setCellSize(const Size& size);
    void setCellWidth(int32_t width);
    void setCellHeight(int32_t height);
    void setCellSpacing(uint8_t spacing);
    // 0 places one column.
    void setNumColumns(uint8_t columns);
    // 0: no limit.
    void setNumLines(uint16_t lines);
    void setAutoSpacing(bool autoSpacing);
    void setFitChildren(bool fitChildren);
    // A flow pass stores the column and line counts that it derives.
    void setFlow(bool flow);

    const Size& getCellSize() const { return m_cellSize; }
    uint8_t getCellSpacing() const { return m_cellSpacing; }
    uint8_t getNumColumns() const { return m_numColumns; }
    uint16_t getNumLines() const { return m_numLines; }
    bool isAutoSpacing() const { return m_autoSpacing; }
    bool isFitChildren() const { return m_fitChildren; }
    bool isFlow() const { return m_flow; }

protected:
    bool internalUpdate() override;

private:
    // The columns of this pass; a flow pass stores them and the lines they need.
    int32_t placementColumns(int32_t areaWidth);

    Size m_cellSize{16, 16};
    uint8_t m_cellSpacing{0};
    uint8_t m_numColumns{1};
    uint16_t m_numLines{0};
    bool m_autoSpacing{false};
    bool m_fitChildren{false};
    bool m_flow{false};
};
