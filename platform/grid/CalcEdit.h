#pragma once

#include "platform/text/DisplayMask.h"

#include <QLineEdit>

#include <cstdint>
#include <optional>

namespace grid {

// A number typed into a dialog, apart from any data set. Its value is exact, in units of 10^-decimals;
// an empty text is 0. What would leave the bounds or carry more decimals is refused as it is typed (a
// value set by the program may lie outside them and is shown as it is); once editing ends the text is
// shown by the display mask.
class CalcEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CalcEdit(QWidget* parent = nullptr);

    void setDecimals(int decimals);
    // Whole numbers, both included.
    void setBounds(std::int64_t minimum, std::int64_t maximum);
    void setDisplayFormat(const QString& mask);

    // nullopt while the text is no number.
    std::optional<std::int64_t> value() const;
    // Whether the text may be typed: a number within the decimals and the bounds, or on its way to one.
    bool allows(const QString& text, bool& complete) const;
    void setValue(std::int64_t units);

signals:
    // The user typed or the program set a value.
    void valueChanged();

private:
    void showFormatted();

    int m_decimals = 4;
    std::int64_t m_minimum = 0, m_maximum = 0;
    bool m_bounded = false;
    text::DisplayMask m_mask;
};

} // namespace grid
