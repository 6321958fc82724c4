/*
 * Lets the user pick a footer total for each grid column bound to a field, then writes the picks
 * to the grid. The constructor builds one table row per such column, and a delegate edits the kind
 * in a drop-down. The choice lives as text in the table cell, so apply turns that text back into a
 * kind. Nothing reaches the grid until apply runs.
 */
#include "core/ufrmSumList.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/ValueText.h"
#include "ui_ufrmSumList.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

using grid::FooterKind;

// Read in both directions, kind to text and text to kind, so each text must stay unique. The order
// shown to the user comes from SumKindsOffered, not from here.
const struct
{
    FooterKind kind;
    const char* text;
} kKindTexts[] = {
    {FooterKind::None, "(нет)"},
    {FooterKind::Count, "количество"},
    {FooterKind::FieldValue, "текущее значение"},
    {FooterKind::Sum, "сумма"},
    {FooterKind::Average, "среднее"},
};

// Set on the kind cell to tell the delegate whether the row's field is numeric.
constexpr int kNumericRole = Qt::UserRole + 1;

// The drop-down over a row's "Тип итога" cell, offering that row's kinds.
class TSumKindDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* combo = new QComboBox(parent);
        for (FooterKind kind : SumKindsOffered(index.data(kNumericRole).toBool()))
            combo->addItem(SumKindText(kind));
        // The list opens with the editor, as a click on the row asks for a choice.
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
        // A choice is written at once: the dialog's buttons read the cells.
        connect(combo, &QComboBox::activated, this,
                [this, combo] { emit const_cast<TSumKindDelegate*>(this)->commitData(combo); });
        return combo;
    }
    // findText gives -1 for a text not on offer; max turns that into 0, the "(нет)" entry.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    // A table item keeps one text for editing and display, so apply can read this value with
    // text().
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

} // namespace

bool IsSumNumericField(const fb::Column& field)
{
    const grid::FieldKind kind = grid::fieldKind(field);
    return kind == grid::FieldKind::Exact || kind == grid::FieldKind::Float;
}

// A numeric field gets five kinds, another field the first three, since sum and average need
// numbers.
std::vector<FooterKind> SumKindsOffered(bool numeric)
{
    std::vector<FooterKind> kinds{FooterKind::None, FooterKind::Count, FooterKind::FieldValue};
    if (numeric) {
        kinds.push_back(FooterKind::Sum);
        kinds.push_back(FooterKind::Average);
    }
    return kinds;
}

QString SumKindText(FooterKind kind)
{
    for (const auto& k : kKindTexts)
        if (k.kind == kind)
            return QString::fromUtf8(k.text);
    return {};
}

FooterKind SumKindOfText(const QString& text)
{
    for (const auto& k : kKindTexts)
        if (text == QString::fromUtf8(k.text))
            return k.kind;
    return FooterKind::None;
}

TfrmSumList::TfrmSumList(grid::DataGrid& grid, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSumList>()), m_grid(grid)
{
    ui->setupUi(this);
    // The view does not take ownership of a delegate, so the table is made its parent.
    ui->lvColumns->setItemDelegateForColumn(1, new TSumKindDelegate(ui->lvColumns));
    ui->lvColumns->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->lvColumns->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const fb::DataSet* ds = grid.dataSet();
    // Without an open data set the loop does not run and the list stays empty.
    for (int c = 0; ds && ds->isActive() && c < grid.columnCount(); ++c) {
        const int field = grid.columnField(c);
        // Skipped columns make rows and grid columns differ: if column 1 has no field, row 1
        // stands for grid column 2.
        if (field < 0)
            continue;
        const bool numeric = IsSumNumericField(ds->field(field));
        const int row = ui->lvColumns->rowCount();
        ui->lvColumns->insertRow(row);
        // A '|' in a caption becomes a space, so "Tax|Sum" is listed as "Tax Sum".
        auto* caption = new QTableWidgetItem(QString(grid.column(c).caption).replace(u'|', u' '));
        caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ui->lvColumns->setItem(row, 0, caption);
        // The starting kind depends on the field alone; totals already set in the grid are not
        // read back.
        auto* kind = new QTableWidgetItem(SumKindText(numeric ? FooterKind::Sum : FooterKind::Count));
        kind->setData(kNumericRole, numeric);
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        ui->lvColumns->setItem(row, 1, kind);
        // Added in step with insertRow, so the index in m_columns is the table row. apply relies
        // on this.
        m_columns.push_back({c, grid.column(c).fieldName});
    }
    ui->lvColumns->resizeColumnToContents(1);
    // A click anywhere on a row offers the kinds of its total.
    connect(ui->lvColumns, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != 1) {
            ui->lvColumns->setCurrentCell(row, 1);
            ui->lvColumns->editItem(ui->lvColumns->item(row, 1));
        }
    });
    connect(ui->btnApply, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSumList::~TfrmSumList() = default;

void TfrmSumList::apply()
{
    TWaitCursor wait;
    // A grid without a view counts as 0 rows. Exactly 1000 rows go ahead unasked, 1001 bring up
    // the question.
    const int rows = m_grid.view() ? m_grid.view()->rowCount() : 0;
    if (rows > kSumListAskAbove) {
        // The question is shown with a normal cursor; the wait cursor is put back afterwards to
        // keep the cursor stack balanced for wait.
        QGuiApplication::restoreOverrideCursor();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Внимание!"),
                        QStringLiteral("Количество строк в данном списке %1.\nПодсчет итогов может занять "
                                       "продолжительное время. Продолжить?")
                            .arg(rows),
                        QMessageBox::Yes | QMessageBox::No, this);
        const bool yes = box.exec() == QMessageBox::Yes;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        if (!yes)
            return;
    }
    for (int row = 0; row < static_cast<int>(m_columns.size()); ++row) {
        const TOurColumn& c = m_columns[row];
        const FooterKind kind = SumKindOfText(ui->lvColumns->item(row, 1)->text());
        m_grid.setColumnFooter(c.column, kind, kind == FooterKind::FieldValue ? c.fieldName : QString());
    }
    // Switched on last, when all the kinds are in place.
    m_grid.setSumListActive(true);
}

void ShowSumList(grid::DataGrid& grid)
{
    TfrmSumList dialog(grid, grid.window());
    // Centre minus half the size gives the top left corner: 400 by 300 on a free 1920 by 1040 area
    // lands at 760, 370.
    dialog.move(dialog.screen()->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
}

void ClearSumList(grid::DataGrid& grid)
{
    TWaitCursor wait;
    // The reverse order of apply: the totals go off before the kinds are reset.
    grid.setSumListActive(false);
    for (int c = 0; c < grid.columnCount(); ++c)
        grid.setColumnFooter(c, FooterKind::None);
}
