#pragma once

#include "intake/uCalcColumns.h"

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmAddCalcColumn;
}
class TDbContext;

// A new calculated column of the viewer that opened it, tested on the server before the dialog closes;
// the viewer's existing columns can be deleted here.
class TfrmAddCalcColumn : public QDialog
{
    Q_OBJECT
public:
    // columns: the viewer's list ("name=expression" lines), changed by a deletion here; taken: the other
    // names a new column must not repeat (the contents fields and the columns other viewers kept).
    TfrmAddCalcColumn(QWidget* owner, TDbContext& ctx, QStringList& columns, QStringList taken);
    ~TfrmAddCalcColumn() override;

    // The new column: the name trimmed, the expression as typed.
    TCalcColumn column() const;
    // The lines deleted here, whatever way the dialog closed.
    const QStringList& deletedLines() const { return m_deleted; }

    void done(int result) override;

private:
    // The test at close: false keeps the dialog open, with the message shown and the focus put back.
    bool FormCloseQuery();
    void Button1Click();

    std::unique_ptr<Ui::TfrmAddCalcColumn> ui;
    TDbContext& m_ctx;
    QStringList& m_columns;
    QStringList m_taken;
    QStringList m_deleted;
};
