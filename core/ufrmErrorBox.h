#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>

namespace Ui {
class TfrmErrorBox;
}

// The text shown for an error: unchanged when it already says "произошла ошибка", else the
// message of the first Constraints.ini rule whose substring it contains, else a built-in rule.
QString ErrorBoxMessage(const QString& text, const QString& constraintsFile);
// Whether OK on this message ends the program (the connection is gone).
bool ErrorEndsProgram(const QString& shown);
// The mailto link of an error report; every text is percent-encoded, so none can cut the
// message or add a header.
QUrl ErrorReportUrl(const QString& supportAddress, const QString& shown, const QString& incoming,
                    const QString& version, const QString& userName);

// The connection's user named in error reports; set after each connect.
void SetErrorReportUserName(const QString& name);

class TfrmErrorBox : public QDialog
{
    Q_OBJECT
public:
    TfrmErrorBox(const QString& text, QWidget* parent = nullptr);
    ~TfrmErrorBox() override;

    const QString& shownMessage() const { return m_shown; }
    const QString& incomingText() const { return m_incoming; }

    void accept() override;

private:
    void sendMail();

    std::unique_ptr<Ui::TfrmErrorBox> ui;
    QString m_shown;
    QString m_incoming;
};
