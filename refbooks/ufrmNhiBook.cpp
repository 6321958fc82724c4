/*
 * Turns the short description of a reference book into the setup that the general grid form is
 * built from, and gives such lists a way to add their own commands. All settings are passed to the
 * base constructor at once, so a derived list only supplies data.
 */
#include "refbooks/ufrmNhiBook.h"

#include "core/uVetlanApplication.h"

#include <QAction>
#include <QDialog>

namespace {

// Runs before the base form exists and so may not touch the form. The setup keeps the data set's
// address, so the data set has to outlive the list.
TGridSetup bookSetup(fb::DataSet& dataSet, const QString& formName, const QString& caption,
                     std::initializer_list<TNhiColumn> columns, const QString& tableName,
                     std::function<QDialog*(QWidget*)> editor)
{
    TGridSetup setup;
    setup.formName = formName;
    setup.caption = caption;
    setup.dataSet = &dataSet;
    for (const TNhiColumn& c : columns) {
        TGridColumnSetup column;
        // Field names are plain Latin text, while titles are Cyrillic and have to be read as
        // UTF-8.
        column.column.fieldName = QString::fromLatin1(c.field);
        column.column.caption = QString::fromUtf8(c.title);
        column.column.readOnly = c.readOnly;
        column.chars = c.chars;
        setup.columns.push_back(column);
    }
    setup.tableName = tableName;
    setup.editor = std::move(editor);
    return setup;
}

} // namespace

TfrmNhiBook::TfrmNhiBook(TDbContext& ctx, fb::DataSet& dataSet, const QString& formName,
                         const QString& caption, std::initializer_list<TNhiColumn> columns,
                         const QString& tableName, std::function<QDialog*(QWidget* list)> editor,
                         QWidget* parent)
    : TfrmGrid(ctx, bookSetup(dataSet, formName, caption, columns, tableName, std::move(editor)), parent)
{
}

QAction* TfrmNhiBook::AddBookAction(const char* name, const QString& text, std::function<void()> execute)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    // The command is copied into the connection and lives as long as the action, so whatever it
    // captures must live as long too.
    connect(action, &QAction::triggered, this, [this, execute] {
        try {
            execute();
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
    });
    addRecordAction(action);
    return action;
}
