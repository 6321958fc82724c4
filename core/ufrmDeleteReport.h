#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmDeleteReport;
}

// The choice of a list's report to delete: "Удалить" is enabled while one is selected.
class TfrmDeleteReport : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDeleteReport(QWidget* parent = nullptr);
    ~TfrmDeleteReport() override;

    void setReports(const QStringList& names);
    QString selectedReport() const; // empty when none is selected
    int selectedIndex() const;      // -1 when none is selected

private:
    std::unique_ptr<Ui::TfrmDeleteReport> ui;
};
