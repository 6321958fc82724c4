#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// The problems an unloading found, one after another, each followed by an empty line.
class TfrmUnloadingErrors : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUnloadingErrors(QWidget* parent = nullptr);

    // Each error ends with CR LF.
    void SetErrors(const QStringList& errors);
    QString text() const;

private:
    QPlainTextEdit* memErrors;
};
