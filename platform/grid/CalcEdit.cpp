/*
 * Edits a decimal number as text and hands it out as an integer count of its smallest decimal
 * unit. Each edit passes through the validator to allows(), which judges decimals and bounds;
 * value() parses the text again on request, so no separate number is stored that could drift from
 * it. When editing ends, the text is rewritten through the display mask, and it has to remain
 * readable for parseDecimal().
 */
#include "platform/grid/CalcEdit.h"

#include "platform/grid/ValueText.h"

#include <QLocale>
#include <QValidator>

namespace grid {

namespace {

class CalcValidator : public QValidator
{
public:
    explicit CalcValidator(CalcEdit* edit) : QValidator(edit), m_edit(*edit) {}

    State validate(QString& input, int&) const override
    {
        // A lone sign may be typed but is not finished input, so it is reported as Intermediate;
        // refused text is Invalid and does not enter the field.
        bool complete = false;
        if (!m_edit.allows(input, complete))
            return Invalid;
        return complete ? Acceptable : Intermediate;
    }

private:
    const CalcEdit& m_edit;
};

} // namespace

CalcEdit::CalcEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    setValidator(new CalcValidator(this));
    // textEdited reports the user's typing but not setText(). Reformatting therefore raises no
    // change signal, and setValue() has to emit its own.
    connect(this, &QLineEdit::textEdited, this, &CalcEdit::valueChanged);
    connect(this, &QLineEdit::editingFinished, this, &CalcEdit::showFormatted);
}

void CalcEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
}

void CalcEdit::setBounds(std::int64_t minimum, std::int64_t maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_bounded = true;
}

bool CalcEdit::allows(const QString& text, bool& complete) const
{
    const QString t = text.trimmed();
    complete = true;
    if (t.isEmpty())
        return true;
    const bool signAllowed = !m_bounded || m_minimum < 0;
    if (t == QLatin1String("-") || t == QLatin1String("+")) {
        complete = false;
        return signAllowed;
    }
    const auto s = parseDecimal(t);
    // A negative scale counts decimals: with two decimals allowed, a parsed scale of -3 is
    // refused.
    if (!s || -s->scale > m_decimals || (s->digits < 0 && !signAllowed))
        return false;
    // The bounds are whole numbers and so enter at scale 0, whatever decimals the typed number
    // has.
    return !m_bounded || (compareScaled(*s, {m_minimum, 0}) >= 0 && compareScaled(*s, {m_maximum, 0}) <= 0);
}

void CalcEdit::setDisplayFormat(const QString& mask)
{
    m_mask = text::DisplayMask(mask);
    showFormatted();
}

std::optional<std::int64_t> CalcEdit::value() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return 0;
    const auto s = parseDecimal(t);
    if (!s || -s->scale > m_decimals)
        return std::nullopt;
    // Finer text was turned away above, so this only appends zeros: 1.5 with four decimals gives
    // 15000.
    return fb::Value::scaled(s->digits, s->scale).toScaled(-m_decimals);
}

void CalcEdit::setValue(std::int64_t units)
{
    setText(m_mask.formatDecimal(units, -m_decimals, QLocale::system()));
    emit valueChanged();
}

void CalcEdit::showFormatted()
{
    // Text that is no number is left as typed instead of being replaced.
    if (const auto v = value())
        setText(m_mask.formatDecimal(*v, -m_decimals, QLocale::system()));
}

} // namespace grid
