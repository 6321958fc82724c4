/*
 * Lets the user pick a grid's layout format and tick the columns to show. loadFormat puts a format
 * straight into the live grid and fills the list from it, while the ticks reach the grid only in
 * save. reject therefore has to undo a format change but not the ticks. The "select all" box and
 * the list update each other, with signals blocked so that neither answers the other's change.
 */
#include "core/ufrmColumnList.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_GridTools.h"
#include "platform/grid/DataGrid.h"
#include "ui_ufrmColumnList.h"

#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

namespace {

// Holds the grid's column index in each list item; the list is in screen order, so an item's row
// is not that index.
constexpr int kColumnRole = Qt::UserRole;

} // namespace

// Zero is tested first, so an empty list (0 of 0) is unchecked. 5 of 5 gives checked, 3 of 5
// grayed.
Qt::CheckState SelectAllState(int shown, int columns)
{
    if (shown == 0)
        return Qt::Unchecked;
    return shown == columns ? Qt::Checked : Qt::PartiallyChecked;
}

TfrmColumnList::TfrmColumnList(grid::DataGrid& grid, int gridFormat, QString folder, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmColumnList>()), m_grid(grid),
      m_format(std::clamp(gridFormat, 0, 2)), m_folder(std::move(folder))
{
    ui->setupUi(this);
    // Set before the signal is connected, so the format is loaded once, by the call below.
    ui->cbbGridColumns->setCurrentIndex(m_format);
    loadFormat(m_format);
    connect(ui->cbbGridColumns, &QComboBox::currentIndexChanged, this, &TfrmColumnList::loadFormat);
    // clicked comes only from the user, unlike a state change signal, so showSelectAll can set the
    // box without ticking the columns.
    connect(ui->chkbSelectAll, &QCheckBox::clicked, this, [this] {
        // A click on the grayed box checks every column.
        Qt::CheckState state = ui->chkbSelectAll->checkState();
        if (state == Qt::PartiallyChecked)
            state = Qt::Checked;
        const QSignalBlocker block(ui->chkbSelectAll);
        ui->chkbSelectAll->setTristate(false);
        ui->chkbSelectAll->setCheckState(state);
        // Without this block each item changed would run showSelectAll, which would reset the box
        // halfway through the loop.
        const QSignalBlocker items(ui->clbColumns);
        for (int i = 0; i < ui->clbColumns->count(); ++i)
            ui->clbColumns->item(i)->setCheckState(state);
    });
    connect(ui->clbColumns, &QListWidget::itemChanged, this, &TfrmColumnList::showSelectAll);
    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmColumnList::save);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmColumnList::reject);
}

TfrmColumnList::~TfrmColumnList() = default;

int TfrmColumnList::chosenFormat() const
{
    return ui->cbbGridColumns->currentIndex();
}

void TfrmColumnList::loadFormat(int format)
{
    TWaitCursor wait;
    // The preset font first: a user format's file may leave styles out, and those keep the preset's.
    RestoreGridFont(m_grid, 0, m_folder);
    // Shows the columns the previous format had hidden, so that its choice does not carry over
    // into the layout restored next.
    for (int c = 0; c < m_grid.columnCount(); ++c)
        m_grid.setColumnVisible(c, true);
    RestoreGridLayout(m_grid, format, m_folder);

    std::vector<int> columns(m_grid.columnCount());
    for (int c = 0; c < m_grid.columnCount(); ++c)
        columns[c] = c;
    // Puts the column indexes in the order seen on the screen: columns 0, 1, 2 at positions 2, 0,
    // 1 are listed as 1, 2, 0.
    std::sort(columns.begin(), columns.end(),
              [this](int a, int b) { return m_grid.columnPosition(a) < m_grid.columnPosition(b); });
    // Filling the list sets check states, and each would otherwise emit itemChanged; showSelectAll
    // is called once afterwards.
    const QSignalBlocker block(ui->clbColumns);
    ui->clbColumns->clear();
    for (int c : columns) {
        auto* item =
            new QListWidgetItem(QString(m_grid.column(c).caption).replace(u'|', u' '), ui->clbColumns);
        item->setData(kColumnRole, c);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_grid.isColumnVisible(c) ? Qt::Checked : Qt::Unchecked);
    }
    showSelectAll();
    const bool editable = format != 0;
    ui->clbColumns->setEnabled(editable);
    ui->chkbSelectAll->setEnabled(editable);
}

void TfrmColumnList::showSelectAll()
{
    int checked = 0;
    for (int i = 0; i < ui->clbColumns->count(); ++i)
        checked += ui->clbColumns->item(i)->checkState() == Qt::Checked ? 1 : 0;
    const Qt::CheckState all = SelectAllState(checked, ui->clbColumns->count());
    const QSignalBlocker block(ui->chkbSelectAll);
    // The third state is allowed only while the box is grayed, so that clicks otherwise switch
    // between checked and unchecked.
    ui->chkbSelectAll->setTristate(all == Qt::PartiallyChecked);
    ui->chkbSelectAll->setCheckState(all);
}

void TfrmColumnList::save()
{
    for (int i = 0; i < ui->clbColumns->count(); ++i) {
        const QListWidgetItem* item = ui->clbColumns->item(i);
        m_grid.setColumnVisible(item->data(kColumnRole).toInt(), item->checkState() == Qt::Checked);
    }
    accept();
}

// Qt also calls this for Esc and for the window's close button, so the format is put back in those
// cases too. Opened in format 1 and switched to 2, the grid gets 1 again.
void TfrmColumnList::reject()
{
    // The grid shows the last format chosen here; left so, it would be saved under the format in force.
    if (chosenFormat() != m_format)
        loadFormat(m_format);
    QDialog::reject();
}

void ShowColumnList(grid::DataGrid& grid, int& gridFormat, const QString& folder)
{
    TfrmColumnList dialog(grid, gridFormat, folder, grid.window());
    // Centres the dialog in the screen area free of taskbars. With 1920 by 1040 free and a dialog
    // of 400 by 600, it goes to 760, 220.
    dialog.move(dialog.screen()->availableGeometry().center() - dialog.rect().center());
    if (dialog.exec() == QDialog::Accepted)
        gridFormat = dialog.chosenFormat();
}
