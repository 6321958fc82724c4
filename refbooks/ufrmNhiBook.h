#pragma once

#include "core/ufrmGrid.h"

#include <initializer_list>

// A column of a book's list: its field, title and first width in characters (a user's saved layout wins).
struct TNhiColumn
{
    const char* field;
    const char* title;
    int chars;
};

// The list of a reference book over one of the program's shared book data sets: its caption and columns,
// the base's creation steps run. A book that is edited then makes its editor (a child of the list, freed
// with it) and names its table with SetEditForm.
class TfrmNhiBook : public TfrmGrid
{
    Q_OBJECT
protected:
    TfrmNhiBook(TDbContext& ctx, fb::DataSet& dataSet, const QString& caption,
                std::initializer_list<TNhiColumn> columns, QWidget* parent);
    void SetEditForm(QDialog* editor, const QString& tableName);
};
