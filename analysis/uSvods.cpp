#include "analysis/uSvods.h"

#include "analysis/ufrmSvodKBK.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Select.h"
#include "core/uCommonProcs_Settings.h"
#include "core/ufrmVetlanMain.h"

#include <QAction>

QPointer<TfrmSvodKBK> frmSvodKBK;

TSvodQuestions& SvodQuestions()
{
    static TSvodQuestions questions{[] { return SelectResource(QStringLiteral("Информационный ресурс")); },
                                    [] { return SelectKBK(QString(), true); },
                                    [] {
                                        return SelectOKTMO(QString::fromUtf8(kDistrictFilter), false);
                                    }};
    return questions;
}

std::optional<TSvodKbkOpening> AskSvodKbkOpening(TSvodKbkEntry entry, const QString& resourceId,
                                                 const QString& kbkId, const QString& oktmoCode,
                                                 const QString& okvedGroup, const QString& ownOktmo)
{
    TSvodKbkOpening o;
    o.ResourceId = resourceId.isEmpty() ? SvodQuestions().resource() : resourceId;
    if (o.ResourceId.isEmpty())
        return std::nullopt;
    if (entry == TSvodKbkEntry::KBK) {
        o.OktmoCode = oktmoCode.isEmpty() ? ownOktmo : oktmoCode;
        return o;
    }
    o.KbkId = kbkId.isEmpty() ? SvodQuestions().kbk() : kbkId;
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
            o.OktmoCode = SvodQuestions().district();
        if (o.OktmoCode.isEmpty())
            return std::nullopt;
        break;
    case TSvodKbkEntry::KBK:
        break;
    }
    return o;
}

namespace {

// Where the summaries find their connection and the host of their windows.
TfrmVetlanMain* svodHost()
{
    if (!frmVetlanMain)
        WriteLog(QStringLiteral("A summary asked for without the main window"));
    return frmVetlanMain;
}

void showSvodKbk(TSvodKbkEntry entry, const QString& queryName, const QString& caption,
                 const QString& resourceId, const QString& kbkId, const QString& oktmoCode,
                 const QString& okvedGroup)
{
    TfrmVetlanMain* main = svodHost();
    if (!main)
        return;
    const QString ownOktmo = GetParameter(main->ctx, QStringLiteral("OKTMO_CODE")).toString();
    const std::optional<TSvodKbkOpening> o =
        AskSvodKbkOpening(entry, resourceId, kbkId, oktmoCode, okvedGroup, ownOktmo);
    if (!o)
        return;
    auto* w = new TfrmSvodKBK(main->ctx, nullptr, o->ResourceId, o->KbkId, o->OktmoCode, o->OkvedGroup,
                              queryName, caption, o->Level);
    frmSvodKBK = w;
    main->ShowMdiChild(w);
    w->Open();
}

} // namespace

void ShowSvodKBK(const QString& queryName, const QString& caption, const QString& resourceId,
                 const QString& oktmoCode)
{
    showSvodKbk(TSvodKbkEntry::KBK, queryName, caption, resourceId, {}, oktmoCode, {});
}

void ShowSvodMRGO_KBK(const QString& queryName, const QString& caption, const QString& resourceId,
                      const QString& kbkId)
{
    showSvodKbk(TSvodKbkEntry::MRGO_KBK, queryName, caption, resourceId, kbkId, {}, {});
}

void ShowSvodKBK_OKVED(const QString& queryName, const QString& caption, const QString& resourceId,
                       const QString& kbkId, const QString& oktmoCode, const QString& okvedGroup)
{
    showSvodKbk(TSvodKbkEntry::KBK_OKVED, queryName, caption, resourceId, kbkId, oktmoCode, okvedGroup);
}

void ShowSvodMRGO_KBK_Ex(const QString& queryName, const QString& caption, const QString& resourceId,
                         const QString& kbkId, const QString& oktmoCode)
{
    showSvodKbk(TSvodKbkEntry::MRGO_KBK_Ex, queryName, caption, resourceId, kbkId, oktmoCode, {});
}

void ShowSvod(const TSvodTarget& target, const TSvodFilters& f)
{
    switch (target.Entry) {
    case TSvodEntry::ShowSvodKBK:
        return ShowSvodKBK(target.Query, target.Caption, f.ResourceId, f.OktmoCode);
    case TSvodEntry::ShowSvodMRGO_KBK:
        return ShowSvodMRGO_KBK(target.Query, target.Caption, f.ResourceId, f.KbkId);
    case TSvodEntry::ShowSvodKBK_OKVED:
        return ShowSvodKBK_OKVED(target.Query, target.Caption, f.ResourceId, f.KbkId, f.OktmoCode,
                                 f.OkvedGroup);
    case TSvodEntry::ShowSvodMRGO_KBK_Ex:
        return ShowSvodMRGO_KBK_Ex(target.Query, target.Caption, f.ResourceId, f.KbkId, f.OktmoCode);
    }
}

void BindSvodKbkActions(TfrmVetlanMain& main)
{
    for (const TSvodMenuRow& row : SvodMenuRows())
        if (QAction* a = main.menuAction(row.Action)) {
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &main, [&row] { ShowSvod(row.Opens, {}); });
        }
}
