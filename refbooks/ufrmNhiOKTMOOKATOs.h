#pragma once

#include "platform/grid/DataView.h"

#include <QDialog>

class QAction;
class QPushButton;
class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class DataGrid;
}

// The settlements of one territory, over the opener's own settlement data set (open while the window is
// shown). EditMode 1 lets them be added, changed and deleted; 0 only shows the named settlements.
class TfrmNhiOKTMOOKATOs : public QDialog
{
    Q_OBJECT
public:
    TfrmNhiOKTMOOKATOs(TDbContext& ctx, QWidget* owner, int editMode);
    ~TfrmNhiOKTMOOKATOs() override;

    // Not owned; it must outlive the window.
    void BindDataSet(fb::DataSet& dataSet);
    int EditMode() const { return m_editMode; }
    grid::DataGrid* grid() const { return ehgOKTMOOKATO; }
    grid::DataView& view() { return m_view; }
    QAction* action(const QString& name) const;

    void alOKATOUpdate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void actAddNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void showEditor();
    QAction* addCommand(const char* name, const QString& text, QPushButton*& button);

    TDbContext& m_ctx;
    int m_editMode;
    grid::DataView m_view;
    grid::DataGrid* ehgOKTMOOKATO;
    QAction *actAddNew, *actEdit, *actDelete, *actClose;
};
