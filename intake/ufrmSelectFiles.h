#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmSelectFiles;
}

// The check list of a folder's tax-service files.
class TfrmSelectFiles : public QDialog
{
    Q_OBJECT
public:
    TfrmSelectFiles(const QStringList& names, QWidget* parent = nullptr);
    ~TfrmSelectFiles() override;

    // The checked names, in list order.
    QStringList checkedNames() const;

private:
    std::unique_ptr<Ui::TfrmSelectFiles> ui;
};
