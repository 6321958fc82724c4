#pragma once

#include "platform/grid/TitleLayout.h"

#include <QHeaderView>
#include <QPoint>

#include <vector>

namespace grid {

// The grid's column titles: captions "A|B|C" drawn as merged levels over the shown columns in visual
// order, sort markers with their order when several columns sort, at least the minimum height. Only a
// click on a column's own last level is a title click; resizing and moving work at every level.
class TitleHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TitleHeader(QWidget* parent = nullptr);

    void setMinimumTitleHeight(int pixels);
    int minimumTitleHeight() const { return m_minimumHeight; }
    // No merged cell crosses the place before this visual count of shown columns (0: none).
    void setBreakAfter(int shownColumns);
    // At least this many levels, so that an overlay header lines up with the main one.
    void setMinimumDepth(int depth);
    int depth() const;
    int levelHeight() const;

    // The layout as painted now, and the logical columns it was made for.
    TitleLayout currentLayout(std::vector<int>* shownLogical = nullptr) const;

    QSize sizeHint() const override;

signals:
    void titleClicked(int logicalIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect cellRect(const TitleCell& cell) const;
    bool onHandle(const QPoint& pos) const;
    bool inLeaf(const QPoint& pos) const;
    void paintCell(QPainter* painter, const TitleCell& cell, int logicalIndex, int sortedCount) const;

    int m_minimumHeight = 30;
    int m_breakAfter = 0;
    int m_minimumDepth = 1;
    // Made at the start of each paint, read by paintSection.
    TitleLayout m_layout;
    std::vector<int> m_shown;   // logical index per shown column
    std::vector<int> m_shownOf; // shown index per logical index, -1 when hidden
    int m_sortedCount = 0;
    QPoint m_pressPos;
    int m_pressed = -1;
    bool m_pressClicks = false;
};

} // namespace grid
