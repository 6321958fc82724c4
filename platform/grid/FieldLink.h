#pragma once

#include "platform/fb/Value.h"

#include <QString>

class QWidget;

namespace fb {
class DataSet;
struct Column;
} // namespace fb

namespace grid {

// What every data-aware editor of a record card shares: the field it edits in a data set that it does
// not own. The editor shows the field of the current row (the edit buffer while the data set is being
// edited) and writes each change the user makes into it at once, so that checks run before a post see
// what is typed.
class FieldLink
{
public:
    virtual ~FieldLink();

    QString dataField() const { return m_field; }
    void setDataField(const QString& field);

    // The editor shows the field at once; nullptr unbinds it.
    void setDataSet(fb::DataSet* dataSet);
    fb::DataSet* dataSet() const { return m_dataSet; }

    virtual QWidget* editorWidget() = 0;
    // Shows the field's value again.
    void readField();
    // Why the text in the editor cannot be written to its field, in the user's words; empty when it can.
    virtual QString problem() const { return {}; }

protected:
    // The field's index in the bound data set; -1 when unbound or the data set lacks it.
    int fieldIndex() const;
    const fb::Column* column() const;
    fb::Value fieldValue() const;
    // Writes only while the data set is being edited and the editor is not showing a value.
    void writeField(const fb::Value& value);
    // Writes while the data set is being edited, also while showing: for an editor that cannot show the
    // value it was given and writes what it shows instead.
    void storeField(const fb::Value& value);
    virtual void showValue(const fb::Value& value) = 0;
    bool isReading() const { return m_reading; }

private:
    fb::DataSet* m_dataSet = nullptr;
    QString m_field;
    bool m_reading = false;
};

} // namespace grid
