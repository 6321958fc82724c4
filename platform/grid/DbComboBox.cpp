/*
 * Ties the current item to a field by key text: an index change writes that item's key, and
 * showValue selects the first item whose key matches, or none.
 */
#include "platform/grid/DbComboBox.h"

namespace grid {

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this,
            [this](int index) { writeField(index < 0 ? fb::Value() : fb::Value(keyAt(index))); });
}

QString DbComboBox::keyAt(int index) const
{
    // QStringList::value gives an empty string past the end, so an item without a key has an empty
    // one.
    return m_keys.isEmpty() ? itemText(index) : m_keys.value(index);
}

void DbComboBox::showValue(const fb::Value& value)
{
    int found = -1;
    if (!value.isNull())
        for (int i = 0; i < count() && found < 0; ++i)
            if (keyAt(i) == value.toString())
                found = i;
    setCurrentIndex(found);
}

} // namespace grid
