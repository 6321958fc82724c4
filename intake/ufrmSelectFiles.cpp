/*
 * Fills a check list with the given names and gives back those ticked at the moment of asking. OK
 * and Cancel only set the dialog's result; checkedNames() reads the list widget itself, so it is
 * called while the dialog still exists.
 */
#include "intake/ufrmSelectFiles.h"

#include "ui_ufrmSelectFiles.h"

TfrmSelectFiles::TfrmSelectFiles(const QStringList& names, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSelectFiles>())
{
    ui->setupUi(this);
    // The rows start in the state the form gives the box, so box and list agree at first.
    const Qt::CheckState state = ui->chkbSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, ui->clbFiles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(state);
    }
    // setChecked() does not emit clicked, so the rows follow clicks on the box, not changes made
    // in code. Unticking one row leaves the box as it was.
    connect(ui->chkbSelectAll, &QCheckBox::clicked, this, [this](bool checked) {
        for (int i = 0; i < ui->clbFiles->count(); ++i)
            ui->clbFiles->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelectFiles::~TfrmSelectFiles() = default;

QStringList TfrmSelectFiles::checkedNames() const
{
    QStringList names;
    for (int i = 0; i < ui->clbFiles->count(); ++i)
        if (ui->clbFiles->item(i)->checkState() == Qt::Checked)
            names << ui->clbFiles->item(i)->text();
    return names;
}
