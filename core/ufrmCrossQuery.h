#pragma once

#include "platform/grid/ValueText.h"
#include "platform/sheet/CrossSheet.h"

#include <QDialog>
#include <QLocale>
#include <QString>

#include <memory>

namespace Ui {
class TfrmCrossQuery;
}
namespace grid {
class DataGrid;
class DataView;
} // namespace grid
class QListWidget;

// A calculated field is a number: whole, exact decimal or floating.
bool IsCrossCalcField(grid::FieldKind kind);

// The rows a grid's view shows, in its order (filtered and sorted as the user sees them): a key field
// as its plain text, an exact number in ten-thousandths.
class TGridCrossRows : public sheet::CrossRows
{
public:
    explicit TGridCrossRows(const grid::DataView& view) : m_view(view), m_locale(QLocale::system()) {}
    int rowCount() const override;
    QString keyText(int row, int field) const override;
    sheet::CrossNumber number(int row, int field) const override;

private:
    const grid::DataView& m_view;
    QLocale m_locale;
};

// The cross table of the grid's shown rows into a new workbook, opened. A table past the limits shows
// its message under "Внимание" and writes nothing; false then, and when the file is not written.
bool BuildCrossTable(grid::DataGrid& grid, const sheet::CrossQuery& query, const QString& caption);

// The choice of a cross table over a list: the fields offered are every column of the grid, shown or
// not, whose field the data set has, under its title; a calculated field must be a number.
// "Продолжить" builds the table and closes the dialog; a refused one leaves it open.
class TfrmCrossQuery : public QDialog
{
    Q_OBJECT

public:
    // caption: the list's, which names the workbook.
    TfrmCrossQuery(grid::DataGrid& grid, QString caption, QWidget* parent = nullptr);
    ~TfrmCrossQuery() override;

    sheet::CrossQuery query() const;

private:
    void FormShow();
    void alCrossQueryUpdate();
    void moveSelected(QListWidget* from, QListWidget* to, bool numbersOnly);
    void btnOKClick();

    std::unique_ptr<Ui::TfrmCrossQuery> ui;
    grid::DataGrid& m_grid;
    QString m_caption;
};
