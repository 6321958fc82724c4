#pragma once

#include "platform/grid/FieldLink.h"

#include <QComboBox>
#include <QStringList>

namespace grid {

// A field's editor with a fixed list of texts. With keyItems, the item at the same place is the value
// written and shown; without, the text itself. A value that is none of them shows no item.
class DbComboBox : public QComboBox, public FieldLink
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QStringList keyItems READ keyItems WRITE setKeyItems)
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    QWidget* editorWidget() override { return this; }
    QStringList keyItems() const { return m_keys; }
    void setKeyItems(const QStringList& keys) { m_keys = keys; }

protected:
    void showValue(const fb::Value& value) override;

private:
    QString keyAt(int index) const;
    QStringList m_keys;
};

} // namespace grid
