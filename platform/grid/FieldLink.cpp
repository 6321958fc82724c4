/*
 * Binds an editor to one field, showing it through readField() after each change of binding. While
 * showValue() runs, m_reading makes writeField() ignore the edits it sets off; storeField() skips
 * that check.
 */
#include "platform/grid/FieldLink.h"

#include "platform/fb/DataSet.h"

namespace grid {

FieldLink::~FieldLink() = default;

void FieldLink::setDataField(const QString& field)
{
    m_field = field;
    readField();
}

void FieldLink::setDataSet(fb::DataSet* dataSet)
{
    m_dataSet = dataSet;
    readField();
}

int FieldLink::fieldIndex() const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_field.isEmpty())
        return -1;
    return m_dataSet->fieldIndex(m_field);
}

const fb::Column* FieldLink::column() const
{
    const int index = fieldIndex();
    return index < 0 ? nullptr : &m_dataSet->field(index);
}

fb::Value FieldLink::fieldValue() const
{
    const int index = fieldIndex();
    // Without a usable field the editor is given a default-constructed value.
    return index < 0 ? fb::Value() : m_dataSet->value(index);
}

void FieldLink::readField()
{
    m_reading = true;
    try {
        showValue(fieldValue());
    } catch (...) {
        // Cleared on a throw too, or writeField() would drop every later edit.
        m_reading = false;
        throw;
    }
    m_reading = false;
}

void FieldLink::writeField(const fb::Value& value)
{
    if (!m_reading)
        storeField(value);
}

void FieldLink::storeField(const fb::Value& value)
{
    const int index = fieldIndex();
    // An unbound or missing field drops the change silently.
    if (index < 0)
        return;
    const fb::DataSet::State state = m_dataSet->state();
    if (state == fb::DataSet::State::Insert || state == fb::DataSet::State::Edit)
        m_dataSet->setValue(index, value);
}

} // namespace grid
