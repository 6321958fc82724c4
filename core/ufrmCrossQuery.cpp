/*
 * Lets the user sort a grid's fields into columns, rows and calculated values, then writes the
 * cross table to a workbook. The dialog fills its first list once from the grid, and each item
 * carries its field index and number flags as it moves between the four lists. On OK, query()
 * reads the lists top to bottom and BuildCrossTable feeds the grid's shown rows to the calculation
 * through TGridCrossRows. The dialog closes only when the workbook was written.
 */
#include "core/ufrmCrossQuery.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Export.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/sheet/XlsxWriter.h"
#include "ui_ufrmCrossQuery.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// These item data roles are filled in FormShow: the field's index in the view, whether it may be
// calculated, and whether it is floating. They stay with the item when it changes lists, so a move
// needs no new lookup.
constexpr int kFieldRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kRealRole = Qt::UserRole + 2;

// The order of the list is the order of the fields in the query.
std::vector<sheet::CrossField> fieldsOf(const QListWidget& list)
{
    std::vector<sheet::CrossField> fields;
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        fields.push_back({item->data(kFieldRole).toInt(), item->text(), item->data(kRealRole).toBool()});
    }
    return fields;
}

} // namespace

bool IsCrossCalcField(grid::FieldKind kind)
{
    return kind == grid::FieldKind::Exact || kind == grid::FieldKind::Float;
}

int TGridCrossRows::rowCount() const
{
    // An inactive view counts as empty, so a loop over rowCount() reads no values from it.
    return m_view.isActive() ? m_view.rowCount() : 0;
}

QString TGridCrossRows::keyText(int row, int field) const
{
    return grid::displayText(m_view.value(row, field), QString(), m_locale);
}

sheet::CrossNumber TGridCrossRows::number(int row, int field) const
{
    // An exact value fills the amount slot in ten-thousandths, so 12.5 becomes 125000, while a
    // double goes unscaled into the other slot. Any other type gives a default CrossNumber.
    const fb::Value& v = m_view.value(row, field);
    switch (v.type()) {
    case fb::Value::Type::Integer:
        return {sheet::CrossNumber::Kind::Exact, v.toAmount(), 0};
    case fb::Value::Type::Double:
        return {sheet::CrossNumber::Kind::Real, 0, v.toDouble()};
    default:
        return {};
    }
}

bool BuildCrossTable(grid::DataGrid& grid, const sheet::CrossQuery& query, const QString& caption)
{
    // Declared outside the block so that the table outlives the reading. The catch branch returns,
    // so the table is filled whenever the export below starts.
    std::optional<sheet::CrossTable> table;
    {
        // No event runs while the rows are read: the list cannot change or close meanwhile.
        TWaitCursor wait;
        try {
            table = sheet::computeCrossTable(TGridCrossRows(*grid.view()), query);
        } catch (const sheet::CrossLimitError& e) {
            ShowMessageBox(e.message(), QStringLiteral("Внимание"));
            return false;
        }
    }
    return WriteExportWorkbook(caption, QStringLiteral("xlsx"), [&](const QString& path) {
        TWaitCursor wait;
        sheet::CrossBodyRows body(*table);
        const QFont f = grid.gridFont();
        sheet::Font font;
        font.family = f.family();
        // Qt returns -1 as the point size of a font set in pixels; the sheet then uses 10.
        font.size = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
        sheet::writeXlsx(sheet::buildCrossSheet(*table, body, font), path);
        return true;
    });
}

TfrmCrossQuery::TfrmCrossQuery(grid::DataGrid& grid, QString caption, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmCrossQuery>()), m_grid(grid), m_caption(std::move(caption))
{
    ui->setupUi(this);
    ui->btnAddColumn->setDefaultAction(ui->actAddColumn);
    ui->btnAddRow->setDefaultAction(ui->actAddRow);
    ui->btnAddCalcColumn->setDefaultAction(ui->actAddCalcColumn);
    ui->btnRemoveColumn->setDefaultAction(ui->actRemoveColumn);
    ui->btnRemoveRow->setDefaultAction(ui->actRemoveRow);
    ui->btnRemoveCalcColumn->setDefaultAction(ui->actRemoveCalcColumn);
    connect(ui->actAddColumn, &QAction::triggered, this,
            [this] { moveSelected(ui->lbUseColumns, ui->lbColumns, false); });
    connect(ui->actAddRow, &QAction::triggered, this,
            [this] { moveSelected(ui->lbUseColumns, ui->lbRows, false); });
    connect(ui->actAddCalcColumn, &QAction::triggered, this,
            [this] { moveSelected(ui->lbUseColumns, ui->lbCalcColumns, true); });
    connect(ui->actRemoveColumn, &QAction::triggered, this,
            [this] { moveSelected(ui->lbColumns, ui->lbUseColumns, false); });
    connect(ui->actRemoveRow, &QAction::triggered, this,
            [this] { moveSelected(ui->lbRows, ui->lbUseColumns, false); });
    connect(ui->actRemoveCalcColumn, &QAction::triggered, this,
            [this] { moveSelected(ui->lbCalcColumns, ui->lbUseColumns, false); });
    for (QListWidget* list : {ui->lbUseColumns, ui->lbColumns, ui->lbRows, ui->lbCalcColumns})
        connect(list, &QListWidget::itemSelectionChanged, this, &TfrmCrossQuery::alCrossQueryUpdate);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmCrossQuery::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
    // Filling the list selects nothing and so sends no selection signal; this call sets the first
    // state of the buttons.
    alCrossQueryUpdate();
}

TfrmCrossQuery::~TfrmCrossQuery() = default;

void TfrmCrossQuery::FormShow()
{
    // Without a view or data set the list stays empty, which also keeps OK disabled.
    const grid::DataView* view = m_grid.view();
    const fb::DataSet* ds = view ? view->dataSet() : nullptr;
    if (!ds)
        return;
    for (int c = 0; c < m_grid.columnCount(); ++c) {
        const grid::GridColumn& column = m_grid.column(c);
        const int field = view->fieldIndex(column.fieldName);
        if (field < 0)
            continue;
        const grid::FieldKind kind = grid::fieldKind(ds->field(field));
        // Passing the list as parent appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(column.caption, ui->lbUseColumns);
        item->setData(kFieldRole, field);
        item->setData(kNumberRole, IsCrossCalcField(kind));
        item->setData(kRealRole, kind == grid::FieldKind::Float);
    }
}

void TfrmCrossQuery::alCrossQueryUpdate()
{
    const bool offered = !ui->lbUseColumns->selectedItems().isEmpty();
    ui->actAddColumn->setEnabled(offered);
    ui->actAddRow->setEnabled(offered);
    ui->actAddCalcColumn->setEnabled(offered);
    ui->actRemoveColumn->setEnabled(!ui->lbColumns->selectedItems().isEmpty());
    ui->actRemoveRow->setEnabled(!ui->lbRows->selectedItems().isEmpty());
    ui->actRemoveCalcColumn->setEnabled(!ui->lbCalcColumns->selectedItems().isEmpty());
    // Column fields are optional; a row field and a calculated field are not.
    ui->btnOK->setEnabled(ui->lbRows->count() > 0 && ui->lbCalcColumns->count() > 0);
}

void TfrmCrossQuery::moveSelected(QListWidget* from, QListWidget* to, bool numbersOnly)
{
    // In the list's order, not the order they were picked in.
    for (int i = 0; i < from->count();) {
        // The index advances only past an item that stays, because taking one shifts the next into
        // its place. With A and B selected out of A, B, C, both are taken at index 0, then C is
        // passed over.
        QListWidgetItem* item = from->item(i);
        if (!item->isSelected() || (numbersOnly && !item->data(kNumberRole).toBool())) {
            if (numbersOnly)
                item->setSelected(false);
            ++i;
            continue;
        }
        // takeItem gives up ownership and addItem hands it to the target list, so the item itself
        // moves with its data.
        from->takeItem(i);
        item->setSelected(false);
        to->addItem(item);
    }
    // Adding an item sends no selection signal, so the counts behind OK are checked again here.
    alCrossQueryUpdate();
}

sheet::CrossQuery TfrmCrossQuery::query() const
{
    // Index 1 means counting; any other index, including -1, means a sum.
    return {fieldsOf(*ui->lbColumns), fieldsOf(*ui->lbRows), fieldsOf(*ui->lbCalcColumns),
            ui->cbbCalculationType->currentIndex() == 1 ? sheet::CrossKind::Count : sheet::CrossKind::Sum};
}

void TfrmCrossQuery::btnOKClick()
{
    if (BuildCrossTable(m_grid, query(), m_caption))
        accept();
}
