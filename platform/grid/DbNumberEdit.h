#pragma once

#include "platform/grid/FieldLink.h"

#include <QLineEdit>

#include <cstdint>
#include <optional>
#include <utility>

namespace grid {

// A number field's editor: digits with "," or "." as the decimal separator and blanks between groups;
// an empty text is null. Exact fields are written exactly in their own scale: more decimals than the field
// keeps are refused, never rounded away.
class DbNumberEdit : public QLineEdit, public FieldLink
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);

    QWidget* editorWidget() override { return this; }
    // Whole-number bounds of the value, both included; a value outside them is a problem, not written
    // differently.
    void setBounds(std::int64_t minimum, std::int64_t maximum);
    QString problem() const override;

protected:
    void showValue(const fb::Value& value) override;

private:
    // The value of the text for the field; nullopt when it is none.
    std::optional<fb::Value> parsed() const;

    std::optional<std::pair<std::int64_t, std::int64_t>> m_bounds;
};

} // namespace grid
