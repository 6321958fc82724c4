#pragma once

#include "platform/grid/FieldLink.h"

#include <QLineEdit>

namespace grid {

// A date field's editor, typed as dd.mm.yyyy; a blank editor is null. A timestamp field keeps the time
// of day it had.
class DbDateEdit : public QLineEdit, public FieldLink
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

    QWidget* editorWidget() override { return this; }
    QString problem() const override;

protected:
    void showValue(const fb::Value& value) override;

private:
    bool isBlank() const;
    std::optional<fb::Value> parsed() const;
};

} // namespace grid
