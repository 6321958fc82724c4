/*
 * Carries the common work of the selection dialogs. The constructor sets up the combo from a
 * layout, a derived constructor then passes its rows to setRows, and the caller reads the chosen
 * row once the dialog is accepted. The OK button follows the combo's chosen row throughout.
 */
#include "core/ufrmSelectRecord.h"

#include "platform/grid/DbLookupCombo.h"
#include "ui_ufrmSelectRecord.h"

TfrmSelectRecord::TfrmSelectRecord(QWidget* parent, const TSelectLayout& layout)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSelectRecord>())
{
    ui->setupUi(this);
    setWindowTitle(layout.caption);
    ui->lblRecord->setText(layout.label);
    grid::DbLookupCombo* c = ui->cbbRecord;
    c->setObjectName(layout.comboName);
    c->setKeyField(layout.keyField);
    c->setColumnTitles(layout.titles);
    c->setListFields(layout.listFields);
    c->setAutoFitColumns(layout.autoFitColumns);
    // The layout holds the dialog at its size hint, so a longer label or wider combo still resizes
    // it.
    this->layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    connect(c, &QComboBox::currentIndexChanged, this, &TfrmSelectRecord::updateButtons);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    updateButtons();
}

TfrmSelectRecord::~TfrmSelectRecord() = default;

QLabel* TfrmSelectRecord::label() const
{
    return ui->lblRecord;
}

grid::DbLookupCombo* TfrmSelectRecord::combo() const
{
    return ui->cbbRecord;
}

void TfrmSelectRecord::setRows(fb::DataSet& rows)
{
    ui->cbbRecord->setListDataSet(&rows);
    // A new list need not change the current index, and then no signal would refresh the button.
    updateButtons();
}

void TfrmSelectRecord::updateButtons()
{
    ui->btnOK->setEnabled(ui->cbbRecord->chosenRow() >= 0);
}

fb::Value TfrmSelectRecord::chosen(const QString& field) const
{
    return ui->cbbRecord->chosenValue(field);
}

QString TfrmSelectRecord::chosenKey() const
{
    return ui->cbbRecord->keyValue().toString();
}

QString TfrmSelectRecord::chosenText() const
{
    return ui->cbbRecord->chosenRow() >= 0 ? ui->cbbRecord->currentText() : QString();
}
