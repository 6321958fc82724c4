#include "refbooks/ufrmNhiKBKs.h"

#include "refbooks/uNhiScripts.h"
#include "refbooks/ufrmNhiKBK.h"

#include <QAction>

TfrmNhiKBKs::TfrmNhiKBKs(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent)
    : TfrmNhiBook(
          ctx, dataSet, QStringLiteral("frmNhiKBKs"),
          QStringLiteral("Справочник кодов бюджетной классификации (КБК)"),
          {
              {"CODE", "Код", 24},
              {"NAME", "Наименование дохода", 100},
              {"IS_ACTIVE", "Действует", 10},
          },
          QStringLiteral("KBK_TBL"),
          [&ctx, &dataSet](QWidget* list) { return new TfrmNhiKBK(&ctx, list, false, dataSet); }, parent)
{
    // The percents of a code open with their own book; until then the command is shown disabled.
    auto* actPercents = new QAction(QStringLiteral("Проценты"), this);
    actPercents->setObjectName(QStringLiteral("actPercents"));
    actPercents->setEnabled(false);
    addRecordAction(actPercents);
}

void TfrmNhiKBKs::actRefreshExecute()
{
    RefreshWithBookScript(m_ctx, QStringLiteral("UPDATE_KBK.sql"),
                          [this] { TfrmNhiBook::actRefreshExecute(); });
}
