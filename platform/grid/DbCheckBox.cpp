#include "platform/grid/DbCheckBox.h"

#include "platform/grid/ValueText.h"

namespace grid {

namespace {

fb::Value flagValue(const QString& text)
{
    bool isNumber = false;
    const int n = text.toInt(&isNumber);
    return isNumber ? fb::Value(n) : fb::Value(text);
}

} // namespace

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this,
            [this](bool on) { writeField(flagValue(on ? m_checked : m_unchecked)); });
}

void DbCheckBox::showValue(const fb::Value& value)
{
    setChecked(!value.isNull() && value == flagValue(m_checked));
    // A new row's null flag would become whatever the server makes of it while the box shows it
    // unchecked: what is shown is what is saved.
    if (value.isNull())
        storeField(flagValue(m_unchecked));
}

} // namespace grid
