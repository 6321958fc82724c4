/*
 * Edits a date as masked text. Each change is parsed and written only if it parses, so a
 * half-typed date leaves the field alone, and problem() repeats the parse to report such text.
 */
#include "platform/grid/DbDateEdit.h"

#include "platform/fb/Statement.h"
#include "platform/grid/ValueText.h"

#include <QDateTime>

namespace grid {

DbDateEdit::DbDateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99.99.9999;_"));
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (const auto v = parsed())
            writeField(*v);
    });
}

bool DbDateEdit::isBlank() const
{
    // The mask's dots stay in the text of an empty editor.
    QString t = text();
    t.remove(QLatin1Char('.'));
    return t.trimmed().isEmpty();
}

std::optional<fb::Value> DbDateEdit::parsed() const
{
    if (isBlank())
        return fb::Value();
    const auto date = parseDate(text());
    if (!date)
        return std::nullopt;
    // A timestamp joins the typed date to the time in the field's present value: 01.02.2024 typed
    // over 15.01.2024 08:30 gives 01.02.2024 08:30. Without a column the plain date is used.
    const fb::Column* c = column();
    if (c && fieldKind(*c) == FieldKind::Timestamp)
        return fb::Value(QDateTime(*date, fieldValue().toDateTime().time()));
    return fb::Value(*date);
}

QString DbDateEdit::problem() const
{
    return parsed() ? QString() : QStringLiteral("Значение «%1» не является датой").arg(text());
}

void DbDateEdit::showValue(const fb::Value& value)
{
    setText(value.isNull() ? QString() : value.toDate().toString(QStringLiteral("dd.MM.yyyy")));
}

} // namespace grid
