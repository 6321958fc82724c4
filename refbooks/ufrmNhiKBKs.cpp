#include "refbooks/ufrmNhiKBKs.h"

#include "refbooks/uNhiScripts.h"
#include "refbooks/ufrmNhiKBK.h"

#include <QAction>
#include <QToolBar>

TfrmNhiKBKs::TfrmNhiKBKs(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(ctx, dataSet, QStringLiteral("Справочник кодов бюджетной классификации (КБК)"),
                  {
                      {"CODE", "Код", 24},
                      {"NAME", "Наименование дохода", 100},
                      {"IS_ACTIVE", "Действует", 10},
                  },
                  parent)
{
    SetEditForm(new TfrmNhiKBK(&ctx, this, false, dataSet), QStringLiteral("KBK_TBL"));
    // The percents of a code open with their own book; until then the command is shown disabled.
    auto* actPercents = new QAction(QStringLiteral("Проценты"), this);
    actPercents->setObjectName(QStringLiteral("actPercents"));
    actPercents->setEnabled(false);
    if (auto* toolbar = findChild<QToolBar*>(QStringLiteral("tbbRec")))
        toolbar->addAction(actPercents);
}

void TfrmNhiKBKs::actRefreshExecute()
{
    RefreshWithBookScript(m_ctx, QStringLiteral("UPDATE_KBK.sql"),
                          [this] { TfrmNhiBook::actRefreshExecute(); });
}
