/*
 * Lists the budget codes, opens a card for the chosen one and adds a command that passes its ID to
 * a function supplied from outside. alGridUpdate decides when that command is enabled.
 */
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
    actPercents = AddBookAction("actPercents", QStringLiteral("Проценты"), [this] { actPercentsExecute(); });
    // Repeated here because a virtual call made by the base constructor does not reach this
    // class's override.
    alGridUpdate();
}

void TfrmNhiKBKs::SetPercentsOpener(std::function<void(const fb::Value& kbkId)> open)
{
    m_openPercents = std::move(open);
    alGridUpdate();
}

void TfrmNhiKBKs::alGridUpdate()
{
    TfrmNhiBook::alGridUpdate();
    // The action is still null while the constructor is making it.
    if (actPercents)
        actPercents->setEnabled(m_openPercents && dsGrid.currentPosition() >= 0 &&
                                dsGrid.fieldIndex(QStringLiteral("ID")) >= 0);
}

void TfrmNhiKBKs::actPercentsExecute()
{
    const int id = dsGrid.fieldIndex(QStringLiteral("ID"));
    // The same conditions as in alGridUpdate, tested again so that value() is not asked for a
    // missing row or field.
    if (!m_openPercents || dsGrid.currentPosition() < 0 || id < 0)
        return;
    m_openPercents(dsGrid.value(dsGrid.currentPosition(), id));
}

void TfrmNhiKBKs::actRefreshExecute()
{
    // The usual refresh is handed over as a callback, so RefreshWithBookScript decides when it
    // runs.
    RefreshWithBookScript(m_ctx, QStringLiteral("UPDATE_KBK.sql"),
                          [this] { TfrmNhiBook::actRefreshExecute(); });
}
