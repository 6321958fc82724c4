/*
 * Asks for the name and expression of a new calculated column and accepts them only after a trial
 * on the server. Closing goes through done, which calls FormCloseQuery: first the name, then the
 * expression, then the test select. Deletions by Button1Click change the caller's list at once, so
 * cancelling the dialog does not bring the lines back.
 */
#include "intake/ufrmAddCalcColumn.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "ui_ufrmAddCalcColumn.h"

#include <QPushButton>

TfrmAddCalcColumn::TfrmAddCalcColumn(QWidget* owner, TDbContext& ctx, QStringList& columns, QStringList taken)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmAddCalcColumn>()), m_ctx(ctx), m_columns(columns),
      m_taken(std::move(taken))
{
    ui->setupUi(this);
    setProperty("helpContext", 43);
    ui->lbCalcFields->addItems(m_columns);
    connect(ui->btnAdd, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmAddCalcColumn::Button1Click);
}

TfrmAddCalcColumn::~TfrmAddCalcColumn() = default;

TCalcColumn TfrmAddCalcColumn::column() const
{
    return {ui->edtFieldName->text().trimmed(), ui->edtExpression->text()};
}

void TfrmAddCalcColumn::done(int result)
{
    // QDialog's accept and reject both end here; only an accepted close is checked, so Cancel
    // works with invalid input.
    if (result == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(result);
}

bool TfrmAddCalcColumn::FormCloseQuery()
{
    const TCalcColumn added = column();
    QStringList taken = m_taken;
    // Read anew at each attempt, so a line deleted in this dialog no longer blocks its name. Lines
    // that do not parse add none.
    for (const QString& line : m_columns)
        if (const std::optional<TCalcColumn> existing = ParseCalcColumnLine(line))
            taken << existing->name;
    if (const QString error = CalcColumnNameError(added.name, taken); !error.isEmpty()) {
        ShowErrorText(error);
        ui->edtFieldName->setFocus();
        return false;
    }
    bool passed = CalcExpressionSql(added.expression).has_value();
    if (passed) {
        // The server has the last word: it runs the select the column will be part of.
        try {
            // A transaction of its own, rolled back after the trial.
            fb::Transaction t(m_ctx.fibdbVetlan);
            t.start();
            fb::Statement test(m_ctx.fibdbVetlan, t);
            test.prepare(CalcColumnTestSelect(added));
            test.execute();
            t.rollback();
        } catch (const std::exception& e) {
            // The server's message goes to the log; the user gets the general text below.
            WriteLog(ErrorMessage(e));
            passed = false;
        }
    }
    if (!passed) {
        ShowErrorText(QStringLiteral("Некорректное вычисляемое выражение."));
        ui->edtExpression->setFocus();
    }
    return passed;
}

void TfrmAddCalcColumn::Button1Click()
{
    // The row is -1 when nothing is current. List and m_columns share one order, so both must lose
    // the same row.
    const int row = ui->lbCalcFields->currentRow();
    if (row < 0 || !AskYesNo(QStringLiteral("Удалить вычисляемое поле"), QStringLiteral("Подтверждение")))
        return;
    m_deleted << m_columns.at(row);
    m_columns.removeAt(row);
    // takeItem hands the item over to the caller, hence the delete.
    delete ui->lbCalcFields->takeItem(row);
}
