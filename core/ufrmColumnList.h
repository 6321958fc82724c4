#pragma once

#include "core/uCommonProcs_Files.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmColumnList;
}
namespace grid {
class DataGrid;
}

// "Выбрать все" for the checked columns: checked when every column is shown, unchecked when none is,
// grayed in between.
Qt::CheckState SelectAllState(int shown, int columns);

// The choice of a grid's shown columns and of its layout format: 0 the preset layout (read only), 1 and 2
// the user's. Choosing a format loads it into the grid at once; "Сохранить" keeps that format with the
// columns checked, "Отмена" puts the grid back in the format it was in.
class TfrmColumnList : public QDialog
{
    Q_OBJECT

public:
    // folder: where the layout and font files are.
    TfrmColumnList(grid::DataGrid& grid, int gridFormat, QString folder, QWidget* parent = nullptr);
    ~TfrmColumnList() override;

    int chosenFormat() const;
    void reject() override;

private:
    void loadFormat(int format);
    void showSelectAll(); // after the checks changed
    void save();

    std::unique_ptr<Ui::TfrmColumnList> ui;
    grid::DataGrid& m_grid;
    int m_format; // in force when the dialog opened
    QString m_folder;
};

// Shows the chooser over the grid of a list window whose format is gridFormat; on "Сохранить" gridFormat
// becomes the chosen one. The user formats' layouts are read from the folder's files.
void ShowColumnList(grid::DataGrid& grid, int& gridFormat, const QString& folder = AppPath());
