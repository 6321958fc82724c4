#include "analysis/uSvods.h"

#include "analysis/ufrmSvodKBK.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uVetlanState.h"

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
    auto* w = new TfrmSvodKBK(state, nullptr, o->ResourceId, o->KbkId, o->OktmoCode, o->OkvedGroup, queryName,
                              caption, o->Level);
    frmSvodKBK = w;
    state.ShowMdiChild(w);
    w->Open();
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

void ShowSvod(TVetlanState& state, const TSvodTarget& target, const TSvodFilters& f)
{
    switch (target.Entry) {
    case TSvodEntry::ShowSvodKBK:
        return ShowSvodKBK(state, target.Query, target.Caption, f.ResourceId, f.OktmoCode);
    case TSvodEntry::ShowSvodMRGO_KBK:
        return ShowSvodMRGO_KBK(state, target.Query, target.Caption, f.ResourceId, f.KbkId);
    case TSvodEntry::ShowSvodKBK_OKVED:
        return ShowSvodKBK_OKVED(state, target.Query, target.Caption, f.ResourceId, f.KbkId, f.OktmoCode,
                                 f.OkvedGroup);
    case TSvodEntry::ShowSvodMRGO_KBK_Ex:
        return ShowSvodMRGO_KBK_Ex(state, target.Query, target.Caption, f.ResourceId, f.KbkId, f.OktmoCode);
    }
}

TMenuRows SvodKbkMenuRows(TVetlanState& state)
{
    TMenuRows rows;
    for (const TSvodMenuRow& row : SvodMenuRows())
        rows.push_back({row.Action, [&state, &row](QObject*) {
                            ShowSvod(state, row.Opens, {});
                        }});
    return rows;
}
