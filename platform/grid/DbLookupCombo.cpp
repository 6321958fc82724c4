/*
 * Lets the user pick a row of a data set and keeps that row's key as the field's value. Rows pass
 * from the data set through DataView and GridModel to ItemModel, which may put one extra item in
 * front, and the combo and its table popup show the result. The combo's index is therefore only a
 * reflection of m_key: findKey derives the index from the key whenever rows or settings change,
 * and only userChose goes the other way and writes the field.
 */
#include "platform/grid/DbLookupCombo.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"
#include "platform/grid/GridModel.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace grid {

namespace {

// Applies only when columns are fitted automatically, so that one long text cannot take over the
// drop-down.
constexpr int kMaxColumnWidth = 500;

} // namespace

// The lookup's rows, after the item of no row when it has one.
class DbLookupCombo::ItemModel : public QAbstractTableModel
{
public:
    ItemModel(GridModel& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows)
    {
        // Each begin call must be paired with its end call around the same change of the source
        // model, so both halves are forwarded. Row numbers shift by extra(): with the extra item
        // present, source rows 3 to 4 are announced as 4 to 5.
        connect(&rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(&rows, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(&rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    beginInsertRows({}, first + extra(), last + extra());
                });
        connect(&rows, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(&rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    beginRemoveRows({}, first + extra(), last + extra());
                });
        connect(&rows, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(&rows, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    emit dataChanged(index(from.row() + extra(), from.column()),
                                     index(to.row() + extra(), to.column()));
                });
        connect(&rows, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
    }

    void setNullText(const QString& text, int column)
    {
        // A full reset, because gaining or losing the extra item shifts every row, and extra()
        // changes as soon as m_nullText does.
        beginResetModel();
        m_nullText = text;
        m_nullColumn = column;
        endResetModel();
    }
    int extra() const { return m_nullText.isEmpty() ? 0 : 1; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows.rowCount() + extra();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows.columnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // With the extra item, row 0 falls through to the text below and row 1 reads source row 0;
        // without it, rows match one to one.
        if (index.row() >= extra())
            return m_rows.data(m_rows.index(index.row() - extra(), index.column()), role);
        return role == Qt::DisplayRole && index.column() == m_nullColumn ? QVariant(m_nullText) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return m_rows.headerData(section, orientation, role);
    }

private:
    GridModel& m_rows;
    QString m_nullText;
    int m_nullColumn = 0;
};

DbLookupCombo::DbLookupCombo(QWidget* parent)
    : QComboBox(parent), m_view(new DataView(this)), m_model(new GridModel(this)),
      m_items(new ItemModel(*m_model, this)), m_popup(new QTableView)
{
    m_model->setView(m_view);
    setModel(m_items);
    m_popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_popup->setSelectionMode(QAbstractItemView::SingleSelection);
    m_popup->verticalHeader()->hide();
    m_popup->verticalHeader()->setDefaultSectionSize(m_popup->fontMetrics().height() + 6);
    m_popup->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_popup->horizontalHeader()->setStretchLastSection(true);
    m_popup->setShowGrid(false);
    m_popup->setWordWrap(false);
    setView(m_popup);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);

    // Rows come and go with the view's filter and with changes of the shared rows: the chosen key is
    // found again each time, and a change of rows is never taken for a choice.
    connect(m_model, &GridModel::rowsWereReset, this, &DbLookupCombo::findKey);
    connect(m_items, &QAbstractItemModel::rowsInserted, this, &DbLookupCombo::findKey);
    connect(m_items, &QAbstractItemModel::rowsRemoved, this, &DbLookupCombo::findKey);
    // QComboBox emits activated only for a choice by the user, even of the item already current,
    // and not for setCurrentIndex. That keeps findKey from ever writing the field.
    connect(this, &QComboBox::activated, this, &DbLookupCombo::userChose);
}

DbLookupCombo::~DbLookupCombo()
{
    // The children go after this body: the model must not tell of the view's rows while it dies.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_items, nullptr, this, nullptr);
    m_model->setView(nullptr);
}

void DbLookupCombo::setShownField(const QString& field)
{
    m_shownField = field;
    rebuildColumns();
}

void DbLookupCombo::setNullItemText(const QString& text)
{
    m_nullText = text;
    rebuildColumns();
}

void DbLookupCombo::setKeyField(const QString& field)
{
    m_keyField = field;
    findKey();
}

void DbLookupCombo::setListFields(const QString& fields)
{
    m_listFields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& f : m_listFields)
        f = f.trimmed();
    rebuildColumns();
}

void DbLookupCombo::setColumnTitles(const QStringList& titles)
{
    m_titles = titles;
    rebuildColumns();
}

void DbLookupCombo::rebuildColumns()
{
    std::vector<GridColumn> columns;
    for (int i = 0; i < m_listFields.size(); ++i) {
        GridColumn c;
        c.fieldName = m_listFields[i];
        c.caption = m_titles.value(i, m_listFields[i]);
        columns.push_back(c);
    }
    // Held over all three steps, so that the resets they cause do not start a search while columns
    // and extra item are half changed. The single findKey at the end then restores the index.
    m_finding = true;
    m_model->setColumns(std::move(columns));
    // An empty or unlisted shown field gives -1 from indexOf, which becomes column 0.
    const int shown = std::max<int>(0, m_listFields.indexOf(m_shownField));
    m_items->setNullText(m_nullText, shown);
    setModelColumn(shown);
    m_finding = false;
    findKey();
}

int DbLookupCombo::nullItems() const
{
    return m_items->extra();
}

// Undoes the shift of the extra item: with it, index 0 gives -1 and index 3 gives position 2. The
// upper check also turns away an index beyond the view's present rows.
int DbLookupCombo::viewPosition(int index) const
{
    const int position = index - nullItems();
    return index >= 0 && position >= 0 && position < m_view->rowCount() ? position : -1;
}

void DbLookupCombo::setListDataSet(fb::DataSet* dataSet)
{
    m_view->setDataSet(dataSet);
    findKey();
}

fb::DataSet* DbLookupCombo::listDataSet() const
{
    return m_view->dataSet();
}

void DbLookupCombo::setListFilter(const QString& text)
{
    m_view->setFilterText(text);
}

// Selects the first row whose key matches m_key, or no item. m_key itself is left untouched, so a
// row hidden by the filter is selected again once it returns.
void DbLookupCombo::findKey()
{
    if (m_finding)
        return;
    // A null key selects the extra item when there is one and otherwise nothing; rows are not
    // searched for it.
    int found = m_key.isNull() && nullItems() ? 0 : -1;
    const int key = m_view->fieldIndex(m_keyField);
    if (key >= 0 && !m_key.isNull()) {
        const fb::LocateMatcher matches(m_key, {});
        for (int p = 0; p < m_view->rowCount() && found < 0; ++p)
            if (matches(m_view->value(p, key)))
                found = p + nullItems();
    }
    // Setting the index must not lead back into this search.
    m_finding = true;
    setCurrentIndex(found);
    m_finding = false;
}

void DbLookupCombo::userChose(int index)
{
    const int key = m_view->fieldIndex(m_keyField);
    const int position = viewPosition(index);
    // Tested first because viewPosition gives -1 for the extra item as well, which the next branch
    // would take for no choice.
    if (index == 0 && nullItems())
        m_key = fb::Value();
    else if (position < 0 || key < 0)
        return;
    else
        m_key = m_view->value(position, key);
    writeField(m_key);
    // Comes after m_key and the field are set, so a receiver sees the new choice in both.
    emit rowChosen();
}

// Read from the selected row rather than m_key: while the filter hides the row, this is null
// although the key is still remembered.
fb::Value DbLookupCombo::keyValue() const
{
    return chosenValue(m_keyField);
}

// The key is kept even if no row has it yet, so it may be set before the list is filled.
void DbLookupCombo::setKeyValue(const fb::Value& key)
{
    m_key = key;
    findKey();
}

int DbLookupCombo::chosenRow() const
{
    const int p = viewPosition(currentIndex());
    return p >= 0 ? m_view->rowAt(p) : -1;
}

fb::Value DbLookupCombo::chosenValue(const QString& field) const
{
    const int p = viewPosition(currentIndex());
    const int f = m_view->fieldIndex(field);
    if (p < 0 || f < 0)
        return {};
    return m_view->value(p, f);
}

void DbLookupCombo::showValue(const fb::Value& value)
{
    setKeyValue(value);
}

void DbLookupCombo::showPopup()
{
    QHeaderView* header = m_popup->horizontalHeader();
    // Columns are fitted before the width is summed below; with fitting off, the sizes the user
    // dragged remain.
    if (m_autoFit) {
        m_popup->resizeColumnsToContents();
        for (int c = 0; c < header->count(); ++c)
            header->resizeSection(c, std::min(header->sectionSize(c), kMaxColumnWidth));
    }
    int width =
        header->length() + m_popup->verticalScrollBar()->sizeHint().width() + 2 * m_popup->frameWidth();
    // At most nine tenths of the screen, 1728 of 1920 pixels, yet never narrower than the box
    // itself, which is applied last.
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width() * 9 / 10);
    m_popup->setMinimumWidth(std::max(width, this->width()));
    QComboBox::showPopup();
}

} // namespace grid
