/*
 * Lets the user build an ordered list of grouping items from a combo box of those on offer. The
 * state is in m_choice; both widgets are just views of it, rebuilt by fill after an add or a
 * removal. alGroupByUpdate then sets the buttons by what m_choice allows, and the caller reads
 * chosen().
 */
#include "intake/ufrmGroupContentsBy.h"

#include "ui_ufrmGroupContentsBy.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

TfrmGroupContentsBy::TfrmGroupContentsBy(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmGroupContentsBy>())
{
    ui->setupUi(this);
    setProperty("helpContext", 43);
    connect(ui->btnAddGroup, &QPushButton::clicked, this, &TfrmGroupContentsBy::actAddGroupExecute);
    connect(ui->btnDeleteGroup, &QPushButton::clicked, this, &TfrmGroupContentsBy::actDeleteGroupExecute);
    connect(ui->btnApply, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cbbGroupBy, &QComboBox::currentIndexChanged, this, &TfrmGroupContentsBy::alGroupByUpdate);
    connect(ui->lbGroupBy, &QListWidget::currentRowChanged, this, &TfrmGroupContentsBy::alGroupByUpdate);
    fill();
}

TfrmGroupContentsBy::~TfrmGroupContentsBy() = default;

void TfrmGroupContentsBy::fill()
{
    // Read before the list is cleared, to keep the mark near its old place. Removing row 2 of
    // three leaves two rows, so min(2, 1) marks row 1; an empty list gives -1, no row.
    const int lastChosen = ui->lbGroupBy->currentRow();
    {
        // Clearing and refilling would otherwise call alGroupByUpdate on half-filled widgets. It
        // is called once afterwards instead.
        const QSignalBlocker quietCombo(ui->cbbGroupBy), quietList(ui->lbGroupBy);
        ui->cbbGroupBy->clear();
        for (TGroupItem item : m_choice.offered())
            ui->cbbGroupBy->addItem(GroupItemCaption(item), static_cast<int>(item));
        ui->lbGroupBy->clear();
        for (TGroupItem item : m_choice.chosen())
            ui->lbGroupBy->addItem(GroupItemCaption(item));
        ui->lbGroupBy->setCurrentRow(std::min(lastChosen, ui->lbGroupBy->count() - 1));
    }
    alGroupByUpdate();
}

void TfrmGroupContentsBy::alGroupByUpdate()
{
    const QVariant item = ui->cbbGroupBy->currentData();
    ui->btnAddGroup->setEnabled(item.isValid() && m_choice.canAdd(static_cast<TGroupItem>(item.toInt())));
    ui->btnDeleteGroup->setEnabled(ui->lbGroupBy->currentRow() >= 0);
    ui->btnApply->setEnabled(m_choice.canApply());
}

void TfrmGroupContentsBy::actAddGroupExecute()
{
    const QVariant item = ui->cbbGroupBy->currentData();
    if (!item.isValid())
        return;
    m_choice.add(static_cast<TGroupItem>(item.toInt()));
    fill();
}

void TfrmGroupContentsBy::actDeleteGroupExecute()
{
    m_choice.remove(ui->lbGroupBy->currentRow());
    fill();
}
