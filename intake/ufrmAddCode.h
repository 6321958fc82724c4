#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmAddCode;
}

// Naming a КБК, taxpayer category or status that a check met: the code is shown, the name entered.
class TfrmAddCode : public QDialog
{
    Q_OBJECT
public:
    TfrmAddCode(QWidget* owner, const QString& caption, const QString& codeLabel, const QString& nameLabel,
                const QString& code, const QString& name);
    ~TfrmAddCode() override;

    QString name() const;

private:
    std::unique_ptr<Ui::TfrmAddCode> ui;
};
