/*
 * Offers report names in a combo box and closes with OK on the delete button, leaving the deletion
 * itself to the caller, who reads the choice through selectedReport() or selectedIndex().
 */
#include "core/ufrmDeleteReport.h"

#include "ui_ufrmDeleteReport.h"

TfrmDeleteReport::TfrmDeleteReport(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmDeleteReport>())
{
    ui->setupUi(this);
    connect(ui->cbbReports, &QComboBox::currentIndexChanged, this,
            [this](int index) { ui->btnDelete->setEnabled(index >= 0); });
    connect(ui->btnDelete, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->btnDelete->setEnabled(false);
}

TfrmDeleteReport::~TfrmDeleteReport() = default;

void TfrmDeleteReport::setReports(const QStringList& names)
{
    ui->cbbReports->clear();
    ui->cbbReports->addItems(names);
    // Qt selects the first item added to an empty combo box; resetting to -1 makes the user choose
    // and disables the button through the index signal.
    ui->cbbReports->setCurrentIndex(-1);
}

QString TfrmDeleteReport::selectedReport() const
{
    return ui->cbbReports->currentIndex() >= 0 ? ui->cbbReports->currentText() : QString();
}

int TfrmDeleteReport::selectedIndex() const
{
    return ui->cbbReports->currentIndex();
}
