#pragma once

#include "platform/fb/DataSet.h"
#include "refbooks/ufrmNhiBookCard.h"

#include <QSet>

class QPushButton;
class TDbContext;
namespace grid {
class DbLineEdit;
class DbLookupCombo;
} // namespace grid

// The codes the ОКВЭД card accepts: the pattern matches anywhere in the text and its alternation binds
// loosest, so any text beginning with two digits or ending with "0" passes, as the book has always taken.
bool IsOkvedCodeAccepted(const QString& code);

// The row's identifier and those of every row beneath it, by PARENT_ID over all rows of the data set;
// a cycle in the rows ends the walk.
QSet<QString> OkvedSubtreeIds(const fb::DataSet& dataSet, const QString& id);

// The card of an ОКВЭД code. The parent lookup lists the book's codes as they stand each time the card
// is shown, without the row itself and the rows beneath it, so that no cycle can be made.
class TfrmNhiOKVED : public TfrmNhiBookCard
{
    Q_OBJECT
public:
    TfrmNhiOKVED(TDbContext& ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
    ~TfrmNhiOKVED() override;

    fb::DataSet fibdsOKVEDs; // the parent lookup's list

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edtCodeChange();

    TDbContext& m_ctx;
    grid::DbLineEdit* edtCode;
    grid::DbLookupCombo* cbbParent;
    QPushButton* btnSave;
};
