/*
 * Turns a request for a summary into an open window. The entry functions and the menu rows pack
 * their arguments into a target and a set of filters for ShowSvod, which lets AskSvodOpening fill
 * the gaps from the user's answers or the own territory code, then builds the matching window,
 * shows it and opens it. Entries by КБК go on to AskSvodKbkOpening, which has its own rules. The
 * questions come before a window is made, so a cancelled one leaves nothing to undo.
 */
#include "analysis/uSvods.h"

#include "analysis/ufrmSvodKBK.h"
#include "analysis/ufrmSvodOKTMO.h"
#include "analysis/ufrmSvodOKVED.h"
#include "analysis/ufrmSvodSimple.h"
#include "analysis/ufrmSvodTaxpayers.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uVetlanState.h"

#include <QAction>

// ShowSvod overwrites these with the newest window of each kind. An earlier window of the same
// kind stays open but can no longer be reached from here.
QPointer<TfrmSvodKBK> frmSvodKBK;
QPointer<TfrmSvodOKTMO> frmSvodOKTMO;
QPointer<TfrmSvodStatus> frmSvodStatus;
QPointer<TfrmSvodCategory> frmSvodCategory;
QPointer<TfrmSvodOKVED> frmSvodOKVED;
QPointer<TfrmSvodSimple> frmSvodSimple;

// Asks in a fixed order, resource, then КБК, then district, and stops at the first empty answer. A
// resource or КБК passed in suppresses its question. Only KBK and KBK_OKVED fall back to ownOktmo.
std::optional<TSvodKbkOpening> AskSvodKbkOpening(const TSvodQuestions& questions, TSvodKbkEntry entry,
                                                 const QString& resourceId, const QString& kbkId,
                                                 const QString& oktmoCode, const QString& okvedGroup,
                                                 const QString& ownOktmo)
{
    TSvodKbkOpening o;
    o.ResourceId = resourceId.isEmpty() ? questions.resource() : resourceId;
    if (o.ResourceId.isEmpty())
        return std::nullopt;
    // This entry returns before the КБК question, so a kbkId or okvedGroup passed with it is
    // dropped.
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
        // No question here: when the setting is empty too, the window gets an empty territory.
        o.OktmoCode = oktmoCode.isEmpty() ? ownOktmo : oktmoCode;
        o.OkvedGroup = okvedGroup;
        break;
    // The test looks at the fifth and sixth characters. "12 605 101" has "05" there and becomes
    // "12 605 000" without a question, while "12 600 000" has "00" and leads to the question. The
    // length test is needed as well, because mid() on a short or empty code gives less than two
    // characters, which also differ from "00".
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

// Works in two passes: the first switch sends the КБК entries to their own routine, the others get
// a resource and then the second switch applies what is particular to each.
std::optional<TSvodOpening> AskSvodOpening(const TSvodQuestions& questions, TSvodEntry entry,
                                           const TSvodFilters& given, const QString& ownOktmo)
{
    // Adapts the КБК result to the common type. The inner braces fill the filters by position, so
    // they depend on resource, КБК, territory and ОКВЭД group being the first members in that
    // order. Status, category and ОКВЭД code are left empty.
    const auto kbk = [&](TSvodKbkEntry kbkEntry) -> std::optional<TSvodOpening> {
        const auto o = AskSvodKbkOpening(questions, kbkEntry, given.ResourceId, given.KbkId, given.OktmoCode,
                                         given.OkvedGroup, ownOktmo);
        if (!o)
            return std::nullopt;
        return TSvodOpening{{o->ResourceId, o->KbkId, o->OktmoCode, o->OkvedGroup}, o->Level};
    };
    switch (entry) {
    case TSvodEntry::ShowSvodKBK:
        return kbk(TSvodKbkEntry::KBK);
    case TSvodEntry::ShowSvodMRGO_KBK:
        return kbk(TSvodKbkEntry::MRGO_KBK);
    case TSvodEntry::ShowSvodKBK_OKVED:
        return kbk(TSvodKbkEntry::KBK_OKVED);
    case TSvodEntry::ShowSvodMRGO_KBK_Ex:
        return kbk(TSvodKbkEntry::MRGO_KBK_Ex);
    case TSvodEntry::ShowSvodOKTMO:
    case TSvodEntry::ShowSvodStatus:
    case TSvodEntry::ShowSvodCategory:
    case TSvodEntry::ShowSvodOKVED:
    case TSvodEntry::ShowSvodOKVED_KBK:
    case TSvodEntry::ShowSvodOKVED_MRGO:
    case TSvodEntry::ShowSvodSimple:
        break;
    }
    // Starts from a copy, so status, category and the rest reach the window as the caller gave
    // them.
    TSvodOpening o{given};
    if (o.Filters.ResourceId.isEmpty())
        o.Filters.ResourceId = questions.resource();
    if (o.Filters.ResourceId.isEmpty())
        return std::nullopt;
    switch (entry) {
    case TSvodEntry::ShowSvodOKTMO:
        // The district asked when not given.
        if (o.Filters.OktmoCode.isEmpty())
            o.Filters.OktmoCode = questions.district();
        if (o.Filters.OktmoCode.isEmpty())
            return std::nullopt;
        return o;
    // Overwrites even a territory the caller passed; after the resource, only the ОКВЭД code is
    // left to ask.
    case TSvodEntry::ShowSvodOKVED_KBK:
        o.Filters.OktmoCode = ownOktmo;
        if (o.Filters.OkvedCode.isEmpty())
            o.Filters.OkvedCode = questions.okved();
        if (o.Filters.OkvedCode.isEmpty())
            return std::nullopt;
        return o;
    // Clears a territory the caller passed instead of defaulting it, and returns before the
    // fallback below could put the own code back.
    case TSvodEntry::ShowSvodOKVED_MRGO:
        o.Level = 1;
        o.Filters.OktmoCode.clear();
        if (o.Filters.OkvedCode.isEmpty() && o.Filters.OkvedGroup.isEmpty()) {
            o.Filters.OkvedCode = questions.okved();
            if (o.Filters.OkvedCode.isEmpty())
                return std::nullopt;
        }
        return o;
    // The four КБК entries have returned in the first switch and never get here. Status, category
    // and plain ОКВЭД break out to the territory fallback below.
    case TSvodEntry::ShowSvodKBK:
    case TSvodEntry::ShowSvodMRGO_KBK:
    case TSvodEntry::ShowSvodKBK_OKVED:
    case TSvodEntry::ShowSvodMRGO_KBK_Ex:
    case TSvodEntry::ShowSvodStatus:
    case TSvodEntry::ShowSvodCategory:
    case TSvodEntry::ShowSvodOKVED:
        break;
    // Returns before the fallback, because the simple window takes no territory.
    case TSvodEntry::ShowSvodSimple:
        return o;
    }
    if (o.Filters.OktmoCode.isEmpty())
        o.Filters.OktmoCode = ownOktmo;
    return o;
}

// Several entries share one window class and differ in the query, the caption and the filters they
// pass. A new entry therefore needs a rule in AskSvodOpening and a window from SvodWindowOf.
void ShowSvod(TVetlanState& state, const TSvodTarget& target, const TSvodFilters& given)
{
    const QString ownOktmo = GetParameter(state.ctx, QStringLiteral("OKTMO_CODE")).toString();
    const std::optional<TSvodOpening> o = AskSvodOpening(state.svodQuestions, target.Entry, given, ownOktmo);
    if (!o)
        return;
    const TSvodFilters& f = o->Filters;
    TfrmSvod* w = nullptr;
    // Each case stores the window twice: in its typed global, and in the common base pointer for
    // the calls after the switch.
    switch (SvodWindowOf(target.Entry)) {
    case TSvodWindow::KBK:
        w = frmSvodKBK = new TfrmSvodKBK(state, nullptr, f.ResourceId, f.KbkId, f.OktmoCode, f.OkvedGroup,
                                         target.Query, target.Caption, o->Level);
        break;
    case TSvodWindow::OKTMO:
        w = frmSvodOKTMO =
            new TfrmSvodOKTMO(state, nullptr, f.ResourceId, f.OktmoCode, target.Query, target.Caption);
        break;
    case TSvodWindow::Status:
        w = frmSvodStatus = new TfrmSvodStatus(state, nullptr, f.ResourceId, f.OktmoCode, target.Query,
                                               target.Caption, f.StatusId, f.OkvedGroup, target.OktmoChoice);
        break;
    case TSvodWindow::OKVED:
        w = frmSvodOKVED = new TfrmSvodOKVED(state, nullptr, f.ResourceId, f.OkvedCode, f.OktmoCode,
                                             f.OkvedGroup, target.Query, target.Caption, o->Level);
        break;
    case TSvodWindow::Simple:
        w = frmSvodSimple = new TfrmSvodSimple(state, nullptr, f.ResourceId, target.Query, target.Caption);
        break;
    case TSvodWindow::Category:
        w = frmSvodCategory = new TfrmSvodCategory(state, nullptr, f.ResourceId, f.OktmoCode, target.Query,
                                                   target.Caption, f.CategoryId, f.OkvedGroup);
        break;
    }
    state.ShowMdiChild(w);
    w->Open();
}

// The entry functions name only the filters they have. Those left out of the braces are empty,
// which AskSvodOpening takes as not given.
void ShowSvodKBK(TVetlanState& state, const QString& queryName, const QString& caption,
                 const QString& resourceId, const QString& oktmoCode)
{
    ShowSvod(state, {TSvodEntry::ShowSvodKBK, queryName, caption},
             {.ResourceId = resourceId, .OktmoCode = oktmoCode});
}

void ShowSvodMRGO_KBK(TVetlanState& state, const QString& queryName, const QString& caption,
                      const QString& resourceId, const QString& kbkId)
{
    ShowSvod(state, {TSvodEntry::ShowSvodMRGO_KBK, queryName, caption},
             {.ResourceId = resourceId, .KbkId = kbkId});
}

void ShowSvodKBK_OKVED(TVetlanState& state, const QString& queryName, const QString& caption,
                       const QString& resourceId, const QString& kbkId, const QString& oktmoCode,
                       const QString& okvedGroup)
{
    ShowSvod(state, {TSvodEntry::ShowSvodKBK_OKVED, queryName, caption},
             {resourceId, kbkId, oktmoCode, okvedGroup});
}

void ShowSvodMRGO_KBK_Ex(TVetlanState& state, const QString& queryName, const QString& caption,
                         const QString& resourceId, const QString& kbkId, const QString& oktmoCode)
{
    ShowSvod(state, {TSvodEntry::ShowSvodMRGO_KBK_Ex, queryName, caption},
             {.ResourceId = resourceId, .KbkId = kbkId, .OktmoCode = oktmoCode});
}

void ShowSvodOKTMO(TVetlanState& state, const QString& queryName, const QString& caption,
                   const QString& resourceId, const QString& oktmoCode)
{
    ShowSvod(state, {TSvodEntry::ShowSvodOKTMO, queryName, caption},
             {.ResourceId = resourceId, .OktmoCode = oktmoCode});
}

void ShowSvodStatus(TVetlanState& state, const QString& queryName, const QString& caption,
                    const QString& resourceId, bool oktmoEnabled, const QString& oktmoCode,
                    const QString& statusId, const QString& okvedGroup)
{
    // oktmoEnabled travels in the target, not in the filters, because it concerns the window and
    // not the data.
    ShowSvod(
        state, {TSvodEntry::ShowSvodStatus, queryName, caption, oktmoEnabled},
        {.ResourceId = resourceId, .OktmoCode = oktmoCode, .OkvedGroup = okvedGroup, .StatusId = statusId});
}

void ShowSvodCategory(TVetlanState& state, const QString& queryName, const QString& caption,
                      const QString& resourceId, const QString& oktmoCode, const QString& categoryId,
                      const QString& okvedGroup)
{
    ShowSvod(state, {TSvodEntry::ShowSvodCategory, queryName, caption},
             {.ResourceId = resourceId,
              .OktmoCode = oktmoCode,
              .OkvedGroup = okvedGroup,
              .CategoryId = categoryId});
}

void ShowSvodOKVED(TVetlanState& state, const QString& queryName, const QString& caption,
                   const QString& resourceId, const QString& oktmoCode, const QString& okvedGroup)
{
    ShowSvod(state, {TSvodEntry::ShowSvodOKVED, queryName, caption},
             {.ResourceId = resourceId, .OktmoCode = oktmoCode, .OkvedGroup = okvedGroup});
}

void ShowSvodOKVED_KBK(TVetlanState& state, const QString& queryName, const QString& caption,
                       const QString& resourceId, const QString& okvedCode)
{
    ShowSvod(state, {TSvodEntry::ShowSvodOKVED_KBK, queryName, caption},
             {.ResourceId = resourceId, .OkvedCode = okvedCode});
}

void ShowSvodOKVED_MRGO(TVetlanState& state, const QString& queryName, const QString& caption,
                        const QString& resourceId, const QString& okvedCode, const QString& okvedGroup)
{
    ShowSvod(state, {TSvodEntry::ShowSvodOKVED_MRGO, queryName, caption},
             {.ResourceId = resourceId, .OkvedGroup = okvedGroup, .OkvedCode = okvedCode});
}

void ShowSvodSimple(TVetlanState& state, const QString& queryName, const QString& caption,
                    const QString& resourceId)
{
    ShowSvod(state, {TSvodEntry::ShowSvodSimple, queryName, caption}, {.ResourceId = resourceId});
}

// Builds one row per catalogue entry; captions and questions are settled only when the command is
// chosen.
TMenuRows SvodKbkMenuRows(TVetlanState& state)
{
    // The territory level's rules of these entries join the rows with the main menu's (AddTerritoryRules).
    TMenuRows rows;
    // row is captured by reference, so the list that SvodMenuRows hands out has to outlive the
    // handlers, as does state.
    for (const TSvodMenuRow& row : SvodMenuRows())
        rows.push_back({row.Action,
                        [&state, &row](QObject*) {
                            // A copy, so that a caption taken from the action does not alter the
                            // catalogue.
                            TSvodTarget target = row.Opens;
                            // The title is the action's text or its tooltip, read at the time of
                            // the click. With Given, or when the menu has no such action, the
                            // catalogue's caption stays.
                            if (row.Title != TSvodTitle::Given)
                                if (const QAction* a = state.menu.action(row.Action))
                                    target.Caption =
                                        row.Title == TSvodTitle::ActionText ? a->text() : a->toolTip();
                            TSvodFilters filters;
                            // A row with a ResourceChoice puts that question first, and ShowSvod
                            // then finds the resource given. Without one, ResourceId stays empty
                            // and AskSvodOpening asks.
                            if (!row.ResourceChoice.isEmpty()) {
                                filters.ResourceId = state.svodQuestions.debtorResource(row.ResourceChoice);
                                if (filters.ResourceId.isEmpty())
                                    return;
                            }
                            ShowSvod(state, target, filters);
                        },
                        {},
                        {}});
    return rows;
}
