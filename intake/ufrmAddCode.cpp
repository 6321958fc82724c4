/*
 * Shows a code beside an editable name; the caller supplies the title and labels, so one form
 * serves several kinds of code, and reads the result through name().
 */
#include "intake/ufrmAddCode.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "ui_ufrmAddCode.h"

#include <QPushButton>

TfrmAddCode::TfrmAddCode(QWidget* owner, const QString& caption, const QString& codeLabel,
                         const QString& nameLabel, const QString& code, const QString& name)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmAddCode>())
{
    ui->setupUi(this);
    setWindowTitle(caption);
    setProperty("helpContext", 5);
    ui->lblCode->setText(codeLabel);
    ui->lblName->setText(nameLabel);
    ui->edtCode->setText(code);
    ui->edtName->setText(name);
    connect(ui->btnAdd, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Last, once the title and texts to fit are in place.
    FitLineEditToText(*ui->edtCode);
    FitDialogToTitle(*this, *ui->edtName);
}

TfrmAddCode::~TfrmAddCode() = default;

QString TfrmAddCode::name() const
{
    // As typed, surrounding spaces included.
    return ui->edtName->text();
}
