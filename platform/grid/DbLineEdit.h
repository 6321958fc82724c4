#pragma once

#include "platform/grid/FieldLink.h"

#include <QLineEdit>
#include <QStringList>

class QStringListModel;

namespace grid {

// A text field's editor; an empty text is written as null. Its most-recently-used list (earlier values
// of the field) drops down as the user types, matched from the start without regard to case.
class DbLineEdit : public QLineEdit, public FieldLink
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbLineEdit(QWidget* parent = nullptr);

    QWidget* editorWidget() override { return this; }

    // Replaces the list: each text once, in the order given, empty texts left out.
    void setMruItems(const QStringList& items);
    QStringList mruItems() const;

protected:
    void showValue(const fb::Value& value) override;

private:
    QStringListModel* m_mru;
};

} // namespace grid
