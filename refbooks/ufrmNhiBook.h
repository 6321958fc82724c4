#pragma once

#include "core/ufrmGrid.h"

#include <functional>
#include <initializer_list>

// A column of a book's list: its field, title and first width in characters (a user's saved layout wins).
struct TNhiColumn
{
    const char* field;
    const char* title;
    int chars;
    bool readOnly = false; // a field of the query only, or another book's
};

// The list of a reference book over one of the program's shared book data sets: its caption, columns, table
// and record editor (a child of the list, made over the book's data set).
class TfrmNhiBook : public TfrmGrid
{
    Q_OBJECT
protected:
    TfrmNhiBook(TDbContext& ctx, fb::DataSet& dataSet, const QString& formName, const QString& caption,
                std::initializer_list<TNhiColumn> columns, const QString& tableName,
                std::function<QDialog*(QWidget* list)> editor, QWidget* parent);

    // A command of the book on the record band; what its run throws goes to the error box.
    QAction* AddBookAction(const char* name, const QString& text, std::function<void()> execute);
};
