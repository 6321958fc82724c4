#pragma once

#include "platform/grid/FieldLink.h"

#include <QCheckBox>

namespace grid {

// A flag field's editor: checked writes valueChecked, unchecked valueUnchecked ("1" and "0" unless set:
// the flags are numbers), as a number when the text is one. Any other value shows unchecked; a null is
// written as unchecked, as it shows.
class DbCheckBox : public QCheckBox, public FieldLink
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString valueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString valueUnchecked READ valueUnchecked WRITE setValueUnchecked)
public:
    explicit DbCheckBox(QWidget* parent = nullptr);

    QWidget* editorWidget() override { return this; }
    QString valueChecked() const { return m_checked; }
    void setValueChecked(const QString& value) { m_checked = value; }
    QString valueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString& value) { m_unchecked = value; }

protected:
    void showValue(const fb::Value& value) override;

private:
    QString m_checked = QStringLiteral("1");
    QString m_unchecked = QStringLiteral("0");
};

} // namespace grid
