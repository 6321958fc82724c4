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

constexpr int kMaxColumnWidth = 500;

} // namespace

DbLookupCombo::DbLookupCombo(QWidget* parent)
    : QComboBox(parent), m_view(new DataView(this)), m_model(new GridModel(this)), m_popup(new QTableView)
{
    m_model->setView(m_view);
    setModel(m_model);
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
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DbLookupCombo::findKey);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DbLookupCombo::findKey);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::userChose);
}

DbLookupCombo::~DbLookupCombo()
{
    // The children go after this body: the model must not tell of the view's rows while it dies.
    disconnect(m_model, nullptr, this, nullptr);
    m_model->setView(nullptr);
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
    m_finding = true;
    m_model->setColumns(std::move(columns));
    setModelColumn(0);
    m_finding = false;
    findKey();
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

void DbLookupCombo::findKey()
{
    if (m_finding)
        return;
    int found = -1;
    const int key = m_view->fieldIndex(m_keyField);
    if (key >= 0 && !m_key.isNull()) {
        const fb::LocateMatcher matches(m_key, {});
        for (int p = 0; p < m_view->rowCount() && found < 0; ++p)
            if (matches(m_view->value(p, key)))
                found = p;
    }
    m_finding = true;
    setCurrentIndex(found);
    m_finding = false;
}

void DbLookupCombo::userChose(int position)
{
    const int key = m_view->fieldIndex(m_keyField);
    if (position < 0 || position >= m_view->rowCount() || key < 0)
        return;
    m_key = m_view->value(position, key);
    writeField(m_key);
    emit rowChosen();
}

fb::Value DbLookupCombo::keyValue() const
{
    return chosenValue(m_keyField);
}

void DbLookupCombo::setKeyValue(const fb::Value& key)
{
    m_key = key;
    findKey();
}

int DbLookupCombo::chosenRow() const
{
    const int p = currentIndex();
    return p >= 0 && p < m_view->rowCount() ? m_view->rowAt(p) : -1;
}

fb::Value DbLookupCombo::chosenValue(const QString& field) const
{
    const int p = currentIndex();
    const int f = m_view->fieldIndex(field);
    if (p < 0 || p >= m_view->rowCount() || f < 0)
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
    if (m_autoFit) {
        m_popup->resizeColumnsToContents();
        for (int c = 0; c < header->count(); ++c)
            header->resizeSection(c, std::min(header->sectionSize(c), kMaxColumnWidth));
    }
    int width =
        header->length() + m_popup->verticalScrollBar()->sizeHint().width() + 2 * m_popup->frameWidth();
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width() * 9 / 10);
    m_popup->setMinimumWidth(std::max(width, this->width()));
    QComboBox::showPopup();
}

} // namespace grid
