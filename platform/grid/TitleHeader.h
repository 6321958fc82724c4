#pragma once

#include "platform/grid/TitleLayout.h"

#include <QFont>
#include <QHeaderView>
#include <QPoint>

#include <vector>

namespace grid {

// The grid's column titles: captions "A|B|C" drawn as merged levels over the shown columns in visual
// order, sort markers with their order when several columns sort, at least the minimum height. Each
// caption wraps within its cell; a level is as tall as its tallest caption needs, up to kMaxLines lines
// (past the lines its cell has room for, a caption ends in an ellipsis), so the header grows and shrinks
// with the widths and the font. Only a click on a column's own last level is a title click; resizing and
// moving work at every level.
class TitleHeader : public QHeaderView
{
    Q_OBJECT
public:
    // The most lines a caption makes its level take; a cell over several levels may show more.
    static constexpr int kMaxLines = 3;

    explicit TitleHeader(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    void setMinimumTitleHeight(int pixels);
    int minimumTitleHeight() const { return m_minimumHeight; }
    // No merged cell crosses the place before this visual count of shown columns (0: none).
    void setBreakAfter(int shownColumns);
    // An overlay over some of another header's columns takes that header's levels, so that they line up.
    void setLevelsFrom(const TitleHeader* other);
    int depth() const;
    // The top of each level from the first, then the bottom of the last: depth() + 1 values.
    std::vector<int> levelTops() const;

    QSize sizeHint() const override;

signals:
    void titleClicked(int logicalIndex);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // What the levels are made from; they are made again only when one of these changed.
    struct Inputs
    {
        std::vector<int> shown; // logical index per shown column, in visual order
        QStringList captions;
        std::vector<int> widths, markers, orders;
        QFont font;
        int minimumHeight = 0;
        int breakAfter = 0;
        std::vector<int> followed; // the other header's level tops
        bool operator==(const Inputs&) const = default;
    };
    struct Titles
    {
        Inputs inputs;
        TitleLayout layout;
        std::vector<int> shownOf; // shown index per logical index, -1 when hidden
        std::vector<int> tops;
        std::vector<QStringList> lines; // per cell, its caption as painted
        int sortedCount = 0;
    };

    Inputs currentInputs() const;
    const Titles& titles() const;
    void scheduleRefresh();
    void refresh();
    QRect cellRect(const TitleCell& cell) const;
    bool onHandle(const QPoint& pos) const;
    bool inLeaf(const QPoint& pos) const;
    void paintCell(QPainter* painter, int cellIndex, int logicalIndex) const;

    int m_minimumHeight = 30;
    int m_breakAfter = 0;
    const TitleHeader* m_levelsFrom = nullptr;
    mutable Titles m_titles;
    mutable bool m_titlesMade = false;
    std::vector<int> m_announcedTops; // the levels the view was last told of
    bool m_refreshPending = false;
    QPoint m_pressPos;
    int m_pressed = -1;
    bool m_pressClicks = false;
};

} // namespace grid
