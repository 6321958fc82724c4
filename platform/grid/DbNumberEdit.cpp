/*
 * Edits a number as text, parsed by the kind of field it is tied to. Text that parses is written
 * at once, and other text leaves the field alone until problem() reports it. Bounds are consulted
 * only by problem(), so an out-of-range number is still written as typed.
 */
#include "platform/grid/DbNumberEdit.h"

#include "platform/fb/Statement.h"
#include "platform/grid/ValueText.h"
#include "platform/text/DisplayMask.h"

#include <QLocale>

namespace grid {

DbNumberEdit::DbNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (const auto v = parsed())
            writeField(*v);
    });
}

std::optional<fb::Value> DbNumberEdit::parsed() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return fb::Value();
    const fb::Column* c = column();
    if (c && fieldKind(*c) == FieldKind::Float) {
        const auto d = parseDouble(t);
        return d ? std::optional<fb::Value>(fb::Value(*d)) : std::nullopt;
    }
    const auto s = parseDecimal(t);
    if (!s)
        return std::nullopt;
    // Without a column the text's own scale serves, so every typed decimal is kept.
    return exactFieldValue(*s, c ? c->scale : s->scale);
}

void DbNumberEdit::setBounds(std::int64_t minimum, std::int64_t maximum)
{
    m_bounds = std::make_pair(minimum, maximum);
}

QString DbNumberEdit::problem() const
{
    if (const auto v = parsed()) {
        // An empty editor passes whatever the bounds are.
        if (!m_bounds || v->isNull())
            return {};
        // Integer-typed values are compared in scaled form, without a detour through double. With
        // bounds 1 to 10, 10 passes and 10.5 is above.
        const bool below = v->type() == fb::Value::Type::Integer
                               ? compareScaled(v->asScaled(), {m_bounds->first, 0}) < 0
                               : v->toDouble() < static_cast<double>(m_bounds->first);
        const bool above = v->type() == fb::Value::Type::Integer
                               ? compareScaled(v->asScaled(), {m_bounds->second, 0}) > 0
                               : v->toDouble() > static_cast<double>(m_bounds->second);
        if (!below && !above)
            return {};
        return QStringLiteral("Значение должно быть от %1 до %2: «%3»")
            .arg(m_bounds->first)
            .arg(m_bounds->second)
            .arg(text());
    }
    // Reached only when parsing failed. Text that is a valid decimal was then refused by the exact
    // field itself, so the message comes from the column's limits instead of calling it no number.
    const fb::Column* c = column();
    if (c && fieldKind(*c) == FieldKind::Exact && parseDecimal(text().trimmed()))
        return exactFieldProblem(*c, text());
    return QStringLiteral("Значение «%1» не является числом").arg(text());
}

void DbNumberEdit::showValue(const fb::Value& value)
{
    if (value.isNull()) {
        setText({});
    } else if (value.type() == fb::Value::Type::Integer) {
        // Formatted from digits and scale, so a long exact number is shown without floating-point
        // rounding.
        const fb::Value::Scaled s = value.asScaled();
        setText(text::DisplayMask().formatDecimal(s.digits, s.scale, QLocale::system()));
    } else {
        setText(text::DisplayMask().formatReal(value.toDouble(), QLocale::system()));
    }
}

} // namespace grid
