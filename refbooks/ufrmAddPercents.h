#pragma once

#include "platform/fb/DataSet.h"

#include <QDialog>

#include <array>
#include <memory>

namespace Ui {
class TfrmAddPercents;
}
namespace grid {
class CalcEdit;
}
class QAction;
class QListWidget;
class TDbContext;

// The bulk copy of the percents: one set of shares written for every pair of a list of КБК and a list of
// territories, the pairs that have a row updated, the others inserted. Territories are added by
// hierarchy: a district brings every territory in force beneath it. Stays open after a save, its lists
// kept, so that the same shares can go to other lists.
class TfrmAddPercents : public QDialog
{
    Q_OBJECT
public:
    TfrmAddPercents(TDbContext& ctx, QWidget* parent = nullptr);
    ~TfrmAddPercents() override;

    fb::DataSet fibdsKBK, fibdsMO; // the lookups' own books

    void alPercentsUpdate();

private:
    void actAddKBKExecute();
    void actDeleteKBKExecute();
    void actAddMOExecute();
    void actDeleteMOExecute();
    void actClearSpisokExecute();
    void actSaveExecute();
    void ceChange();
    QAction* makeAction(const char* name, const QString& text, void (TfrmAddPercents::*execute)());

    std::unique_ptr<Ui::TfrmAddPercents> ui;
    TDbContext& m_ctx;
    std::array<grid::CalcEdit*, 12> m_shareEdits{};
    QAction *actAddKBK = nullptr, *actDeleteKBK = nullptr, *actAddMO = nullptr, *actDeleteMO = nullptr,
            *actClearSpisok = nullptr, *actSave = nullptr;
};
