#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace grid {

class DataGrid;

// The grid's own find dialog: stays open beside the grid; each "Найти далее" moves the grid's current
// cell to the next match.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(DataGrid* grid);

    void findNext();

private:
    DataGrid* m_grid;
    QLineEdit* m_text;
    QComboBox* m_where;
    QComboBox* m_match;
    QComboBox* m_direction;
    QCheckBox* m_case;
};

} // namespace grid
