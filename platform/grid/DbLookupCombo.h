#pragma once

#include "platform/grid/FieldLink.h"

#include <QComboBox>
#include <QStringList>

class QTableView;

namespace grid {

class DataView;
class GridModel;

// A field's editor that picks a row of another data set: the key field of the chosen row is the value.
// It lists the rows through a view of its own, so that its filter (say, only rows in force) hides nothing
// in any other window over the same, possibly shared, data set. The box shows the first list field; the
// drop-down shows every list field as a titled column of its own, sizable, fitted to its texts unless
// that is switched off. Without a data field it is a plain chooser of a row. It may offer, first, an item
// that stands for no row: choosing it writes null, and a null value shows it.
class DbLookupCombo : public QComboBox, public FieldLink
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString keyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString listFields READ listFields WRITE setListFields)
    Q_PROPERTY(QStringList columnTitles READ columnTitles WRITE setColumnTitles)
    Q_PROPERTY(bool autoFitColumns READ autoFitColumns WRITE setAutoFitColumns)
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    ~DbLookupCombo() override;

    QWidget* editorWidget() override { return this; }

    QString keyField() const { return m_keyField; }
    void setKeyField(const QString& field);
    // "CODE;NAME"
    QString listFields() const { return m_listFields.join(QLatin1Char(';')); }
    void setListFields(const QString& fields);
    // The drop-down's titles, one per list field; a missing one is the field's name.
    QStringList columnTitles() const { return m_titles; }
    void setColumnTitles(const QStringList& titles);
    bool autoFitColumns() const { return m_autoFit; }
    void setAutoFitColumns(bool on) { m_autoFit = on; }
    // The list field the box shows; the first list field when empty.
    void setShownField(const QString& field);
    // The text of the item standing for no row (in the shown field's column); empty: no such item.
    void setNullItemText(const QString& text);

    // Not owned.
    void setListDataSet(fb::DataSet* dataSet);
    fb::DataSet* listDataSet() const;
    DataView& listView() const { return *m_view; }
    // The filter of this combo's own view; throws grid::Error on a text it cannot use.
    void setListFilter(const QString& text);

    // The chosen row's key; null when none is chosen or the item of no row is.
    fb::Value keyValue() const;
    void setKeyValue(const fb::Value& key);
    // The chosen row as an index among all rows of the list data set; -1 when none (or the item of no row).
    int chosenRow() const;
    // A field of the chosen row; null when none is chosen.
    fb::Value chosenValue(const QString& field) const;

    void showPopup() override;

signals:
    // The user chose a row.
    void rowChosen();

protected:
    void showValue(const fb::Value& value) override;

private:
    void rebuildColumns();
    void findKey();
    void userChose(int index);
    // The view's position of a combo index; -1 for the item of no row and for none.
    int viewPosition(int index) const;
    int nullItems() const;

    DataView* m_view;
    GridModel* m_model;
    class ItemModel;
    ItemModel* m_items;
    QTableView* m_popup;
    QString m_keyField = QStringLiteral("ID");
    QStringList m_listFields;
    QStringList m_titles;
    QString m_shownField;
    QString m_nullText;
    bool m_autoFit = true;
    fb::Value m_key;
    bool m_finding = false;
};

} // namespace grid
