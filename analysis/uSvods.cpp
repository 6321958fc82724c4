#include "analysis/uSvods.h"

#include "analysis/ufrmSvodKBK.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uVetlanState.h"

#include <QAction>

QPointer<TfrmSvodKBK> frmSvodKBK;

std::optional<TSvodKbkOpening> AskSvodKbkOpening(const TSvodQuestions& questions, TSvodKbkEntry entry,
                                                 const QString& resourceId, const QString& kbkId,
                                                 const QString& oktmoCode, const QString& okvedGroup,
                                                 const QString& ownOktmo)
{
    TSvodKbkOpening o;
    o.ResourceId = resourceId.isEmpty() ? questions.resource() : resourceId;
    if (o.ResourceId.isEmpty())
        return std::nullopt;
    if (entry == TSvodKbkEntry::KBK) {
        o.OktmoCode = oktmoCode.isEmpty() ? ownOktmo : oktmoCode;
        return o;
    }
    o.KbkId = kbkId.isEmpty() ? questions.kbk() : kbkId;
    if (o.KbkId.isEmpty())
        return std::nullopt;
    switch (entry) {
    case TSvodKbkEntry::MRGO_KBK:
        o.Level = 1;
        break;
    case TSvodKbkEntry::KBK_OKVED:
        o.OktmoCode = oktmoCode.isEmpty() ? ownOktmo : oktmoCode;
        o.OkvedGroup = okvedGroup;
        break;
    case TSvodKbkEntry::MRGO_KBK_Ex:
        o.Level = 1;
        // A territory inside a district names its district; the region or a grouping row asks for one.
        if (oktmoCode.size() >= 6 && oktmoCode.mid(4, 2) != QLatin1String("00"))
            o.OktmoCode = oktmoCode.left(6) + QStringLiteral(" 000");
        else
            o.OktmoCode = questions.district();
        if (o.OktmoCode.isEmpty())
            return std::nullopt;
        break;
    case TSvodKbkEntry::KBK:
        break;
    }
    return o;
}

namespace {

void showSvodKbk(TVetlanState& state, TSvodKbkEntry entry, const QString& queryName, const QString& caption,
                 const QString& resourceId, const QString& kbkId, const QString& oktmoCode,
                 const QString& okvedGroup)
{
    const QString ownOktmo = GetParameter(state.ctx, QStringLiteral("OKTMO_CODE")).toString();
    const std::optional<TSvodKbkOpening> o =
        AskSvodKbkOpening(state.svodQuestions, entry, resourceId, kbkId, oktmoCode, okvedGroup, ownOktmo);
    if (!o)
        return;
    frmSvodKBK = new TfrmSvodKBK(state, nullptr, o->ResourceId, o->KbkId, o->OktmoCode, o->OkvedGroup,
                                 queryName, caption, o->Level);
    state.ShowMdiChild(frmSvodKBK);
}

} // namespace

void ShowSvodKBK(TVetlanState& state, const QString& queryName, const QString& caption,
                 const QString& resourceId, const QString& oktmoCode)
{
    showSvodKbk(state, TSvodKbkEntry::KBK, queryName, caption, resourceId, {}, oktmoCode, {});
}

void ShowSvodMRGO_KBK(TVetlanState& state, const QString& queryName, const QString& caption,
                      const QString& resourceId, const QString& kbkId)
{
    showSvodKbk(state, TSvodKbkEntry::MRGO_KBK, queryName, caption, resourceId, kbkId, {}, {});
}

void ShowSvodKBK_OKVED(TVetlanState& state, const QString& queryName, const QString& caption,
                       const QString& resourceId, const QString& kbkId, const QString& oktmoCode,
                       const QString& okvedGroup)
{
    showSvodKbk(state, TSvodKbkEntry::KBK_OKVED, queryName, caption, resourceId, kbkId, oktmoCode,
                okvedGroup);
}

void ShowSvodMRGO_KBK_Ex(TVetlanState& state, const QString& queryName, const QString& caption,
                         const QString& resourceId, const QString& kbkId, const QString& oktmoCode)
{
    showSvodKbk(state, TSvodKbkEntry::MRGO_KBK_Ex, queryName, caption, resourceId, kbkId, oktmoCode, {});
}

TMenuRows SvodKbkMenuRows(TVetlanState& state)
{
    const QString bk = QStringLiteral("Бюджетная классификация - ");
    return {
        {QStringLiteral("actSvodChargeEnterKBK"),
         [&state, bk](QObject*) {
             ShowSvodKBK(state, QStringLiteral("SvodChargeEnterKBK"), bk + QStringLiteral("свод по КБК"), {},
                         {});
         }},
        {QStringLiteral("actSvodChargeEnterMRGO_KBK"),
         [&state, bk](QObject*) {
             ShowSvodMRGO_KBK(state, QStringLiteral("SvodChargeEnterMRGO_KBK"),
                              bk + QStringLiteral("выборка по КБК в разрезе МР и ГО"), {}, {});
         }},
        {QStringLiteral("actSvodChargeEnterMRGO_KBK_Ex"),
         [&state, bk](QObject*) {
             ShowSvodMRGO_KBK_Ex(state, QStringLiteral("SvodChargeEnterMRGO_KBK_Ex"),
                                 bk + QStringLiteral("выборка по КБК, МР в разрезе поселений"), {}, {}, {});
         }},
        {QStringLiteral("actSvodMonitoringKBK"),
         [&state](QObject*) {
             ShowSvodKBK(state, QStringLiteral("SvodMonitoringKBK"),
                         QStringLiteral("Мониторинг местных бюджетов - свод по КБК"), {}, {});
         }},
    };
}
