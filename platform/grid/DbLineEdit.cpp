/*
 * Writes the text to its field on each change and offers earlier values through a completer. The
 * completer reads m_mru directly, so replacing that model's strings is enough to change what drops
 * down.
 */
#include "platform/grid/DbLineEdit.h"

#include "platform/grid/ValueText.h"

#include <QCompleter>
#include <QSet>
#include <QStringListModel>

namespace grid {

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent), m_mru(new QStringListModel(this))
{
    auto* completer = new QCompleter(m_mru, this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { writeField(text.isEmpty() ? fb::Value() : fb::Value(text)); });
}

void DbLineEdit::setMruItems(const QStringList& items)
{
    QStringList unique;
    // The set compares with regard to case, so "Abc" and "abc" both stay, though the completer
    // matches either.
    QSet<QString> seen;
    for (const QString& item : items)
        if (!item.isEmpty() && !seen.contains(item)) {
            seen.insert(item);
            unique << item;
        }
    m_mru->setStringList(unique);
}

QStringList DbLineEdit::mruItems() const
{
    return m_mru->stringList();
}

void DbLineEdit::showValue(const fb::Value& value)
{
    // The limit comes before the text, because QLineEdit cuts what it holds to its maximum length.
    if (const fb::Column* c = column(); c && fieldCharLength(*c) > 0)
        setMaxLength(fieldCharLength(*c));
    setText(value.toString());
    // A long value is read from its start, not from where the cursor was left.
    setCursorPosition(0);
}

} // namespace grid
