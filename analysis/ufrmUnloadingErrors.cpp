/*
 * Shows a list of unloading errors in a read-only text box with a Close button. SetErrors fills
 * the box and text reads it back.
 */
#include "analysis/ufrmUnloadingErrors.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmUnloadingErrors::TfrmUnloadingErrors(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnloadingErrors"));
    setWindowTitle(QStringLiteral("Ошибки выгрузки данных"));
    resize(640, 400);
    auto* column = new QVBoxLayout(this);
    memErrors = new QPlainTextEdit(this);
    memErrors->setObjectName(QStringLiteral("memErrors"));
    memErrors->setReadOnly(true);
    column->addWidget(memErrors);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box emits rejected when it is pressed.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

// Each call replaces the earlier text, and an empty list clears the box.
void TfrmUnloadingErrors::SetErrors(const QStringList& errors)
{
    // Each error's own CR LF and the line break between the memo's lines leave an empty line after it.
    QString text;
    // For \"A\\r\\n\" and \"B\\r\\n\" the text becomes \"A\\n\\nB\\n\\n\".  The copy is needed
    // because replace changes the string it is called on.
    for (const QString& e : errors)
        text += QString(e).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n');
    memErrors->setPlainText(text);
}

QString TfrmUnloadingErrors::text() const
{
    return memErrors->toPlainText();
}
