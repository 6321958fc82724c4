#pragma once

#include "analysis/uMonitoringParams.h"
#include "core/uMenuTable.h"

#include <QDialog>

#include <memory>

class QTreeWidgetItem;
class TVetlanState;

namespace Ui {
class TfrmMonitoring;
}

// The analytic documents of the installation as a tree built from Reports/Monitoring.ini: the ticked
// ones are produced one after another on "Продолжить", which is enabled while any is ticked. The ticks
// stay for another press; "Отмена" closes the window.
class TfrmMonitoring : public QDialog
{
    Q_OBJECT

public:
    TfrmMonitoring(TVetlanState& state, QWidget* parent = nullptr);
    ~TfrmMonitoring() override;

    void btnOKClick();
    // The ticked nodes in display order.
    QList<QTreeWidgetItem*> tickedItems() const;

    // What asks the documents' parameters: the program's dialogs unless a caller puts its own here.
    std::unique_ptr<IMonitoringAsker> asker;

private:
    void FormCreate();
    void updateOK();
    void showButtons(bool shown);

    TVetlanState& m_state;
    std::unique_ptr<Ui::TfrmMonitoring> ui;
};

// The main menu's entry of the documents.
TMenuRows MonitoringMenuRows(TVetlanState& state);
