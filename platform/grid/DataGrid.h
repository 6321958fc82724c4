#pragma once

#include "platform/grid/ColumnPicture.h"
#include "platform/grid/GridColumn.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>

#include <optional>
#include <vector>

namespace fb {
class DataSet;
}

namespace grid {

class DataView;
class FindDialog;
class FooterBar;
class FrozenView;
class GridDelegate;
class GridModel;
class TitleHeader;

// What the find dialog looks for.
struct FindOptions
{
    enum class Match
    {
        AnyPart,
        Whole,
        Start
    };
    enum class Direction
    {
        Down,
        Up,
        All // down, then from the top back to the current row
    };
    QString text;
    bool allColumns = false; // else the current column only
    Match match = Match::AnyPart;
    bool caseSensitive = false;
    Direction direction = Direction::Down;
};

// The list grid: the rows of one window's DataView under the grid's own columns, read-only. Multi-level
// titles, sort markers, one footer row, frozen columns on the left, a selection list apart from the current
// row (with multi-select, Ctrl+click toggles a row and Shift extends a range; a plain click or move only
// moves the current row and empties the list), the current column, a find dialog, optimal width on a
// double click of a title divider.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Not owned. The grid's sort markers are its view's sort: a new view is sorted by them.
    void setView(DataView* view);
    DataView* view() const;
    fb::DataSet* dataSet() const;
    GridModel* gridModel() const { return m_model; }

    // Columns: their order, width and visibility belong to the header.
    void setColumns(std::vector<GridColumn> columns);
    void setColumnsFromFields(); // a column per field of the view's data set, titled by the field name
    int columnCount() const;
    const GridColumn& column(int index) const;
    void setColumn(int index, GridColumn column);
    void setColumnCaption(int index, const QString& caption);
    void setColumnFooter(int index, FooterKind kind, const QString& field = {});
    int columnField(int index) const; // the data set's field, -1 when none
    int columnOfField(const QString& field) const;
    bool isColumnVisible(int index) const { return !isColumnHidden(index); }
    void setColumnVisible(int index, bool visible);
    // The width a column has when shown, also while it is hidden.
    int shownColumnWidth(int index) const;
    void setShownColumnWidth(int index, int width);
    std::vector<int> visibleColumns() const; // in visual order
    int contentsWidth(int index) const;      // what the texts of the rows in reach need
    int columnPosition(int index) const;     // visual index
    void moveColumn(int index, int position);

    // The current cell. The current row is the view's.
    int currentColumn() const { return m_currentColumn; }
    void setCurrentColumn(int index);
    QString selectedField() const; // the current column's field name; empty when it has none
    int currentPosition() const;

    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }

    // Sort markers, in sort order; setting them sorts the view by their fields.
    void setSortMarkers(std::vector<ColumnSort> markers);
    const std::vector<ColumnSort>& sortMarkers() const;
    SortMarker sortMarker(int column) const;
    int sortIndex(int column) const;
    void applySort(); // the view sorted again by the markers

    // The footer: 0 or 1 rows, coloured; its values only while the sum list is active.
    void setFooterRowCount(int rows);
    int footerRowCount() const { return m_footerRows; }
    void setFooterColor(const QColor& color);
    QColor footerColor() const { return m_footerColor; }
    void setSumListActive(bool on);
    bool sumListActive() const { return m_sumListActive; }
    QString footerText(int column) const;
    void recalcFooter();

    // The first N shown columns do not scroll sideways.
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_frozenCount; }
    int frozenWidth() const;

    TitleHeader* titleHeader() const { return m_header; }
    void setMinimumTitleHeight(int pixels);
    QFont titleFont() const;
    void setTitleFont(const QFont& font);

    // The cells' font and colour; the row height follows the font.
    void setGridFont(const QFont& font);
    QFont gridFont() const { return font(); }
    void setTextColor(const QColor& color);
    QColor textColor() const;
    void setDefaultRowHeight(int pixels);
    int defaultRowHeight() const;

    // The shown columns as the user sees them now, with the fonts; what exports, printing and the
    // clipboard read of the grid's look.
    ColumnPicture columnPicture() const;

    // Moves the current cell to the next match in the shown rows; false when there is none.
    bool find(const FindOptions& options);
    void showFindDialog();

signals:
    void titleClicked(int column);
    void cellDoubleClicked(int position, int column);
    void currentCellChanged();

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class FrozenView;
    friend class FooterBar;

    void cellPressed(const QModelIndex& index, Qt::KeyboardModifiers modifiers);
    void currentIndexChanged(const QModelIndex& current);
    void syncCurrentIndex();
    void currentValuesChanged();
    void updateFrozen();
    void layoutOverlays();
    void repaintRows();
    int footerHeight() const;
    int firstVisibleColumn() const;
    bool isFrozen(int column) const;

    GridModel* m_model = nullptr;
    TitleHeader* m_header = nullptr;
    GridDelegate* m_delegate = nullptr;
    FrozenView* m_frozen = nullptr;
    TitleHeader* m_frozenHeader = nullptr;
    FooterBar* m_footer = nullptr;
    QPointer<FindDialog> m_findDialog;
    int m_currentColumn = -1;
    int m_frozenCount = 0;
    bool m_multiSelect = false;
    int m_anchor = -1;
    int m_footerRows = 0;
    bool m_sumListActive = false;
    QColor m_footerColor{0xC0, 0xDC, 0xC0};
    bool m_syncing = false;
    bool m_scrollingFrozen = false;
    mutable std::vector<std::optional<QString>> m_footerTexts;
    std::vector<int> m_hiddenWidths; // per column, its width before it was hidden
};

} // namespace grid
