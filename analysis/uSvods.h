#pragma once

#include "analysis/uSvodCatalogue.h"
#include "core/uMenuTable.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class TfrmSvodKBK;
class TfrmSvodOKTMO;
class TfrmSvodStatus;
class TfrmSvodCategory;
class TfrmSvodOKVED;
class TfrmSvodSimple;
class TVetlanState;
struct TSvodQuestions;

// What a summary window by КБК opens with, once every question is answered.
struct TSvodKbkOpening
{
    QString ResourceId, KbkId, OktmoCode, OkvedGroup;
    int Level = 0; // 1: the territory list holds the districts only
};

// The entries: each asks what is missing (the state's svodQuestions; an empty answer ends it without a
// window), takes the defaults from the settings, shows its summary window as an MDI child and opens its
// summary.
// The last window opened is frmSvodKBK; each lives until it is closed.
void ShowSvodKBK(TVetlanState& state, const QString& queryName, const QString& caption,
                 const QString& resourceId, const QString& oktmoCode);
void ShowSvodMRGO_KBK(TVetlanState& state, const QString& queryName, const QString& caption,
                      const QString& resourceId, const QString& kbkId);
void ShowSvodKBK_OKVED(TVetlanState& state, const QString& queryName, const QString& caption,
                       const QString& resourceId, const QString& kbkId, const QString& oktmoCode,
                       const QString& okvedGroup);
void ShowSvodMRGO_KBK_Ex(TVetlanState& state, const QString& queryName, const QString& caption,
                         const QString& resourceId, const QString& kbkId, const QString& oktmoCode);

// The same entries without the window: what it would open with, or nothing when a question was cancelled.
// ownOktmo is the setting OKTMO_CODE.
enum class TSvodKbkEntry
{
    KBK,
    MRGO_KBK,
    KBK_OKVED,
    MRGO_KBK_Ex
};
std::optional<TSvodKbkOpening> AskSvodKbkOpening(const TSvodQuestions& questions, TSvodKbkEntry entry,
                                                 const QString& resourceId, const QString& kbkId,
                                                 const QString& oktmoCode, const QString& okvedGroup,
                                                 const QString& ownOktmo);

void ShowSvodOKTMO(TVetlanState& state, const QString& queryName, const QString& caption,
                   const QString& resourceId, const QString& oktmoCode);

// oktmoEnabled false keeps the territory (the one given, else the setting's) for the window's life.
void ShowSvodStatus(TVetlanState& state, const QString& queryName, const QString& caption,
                    const QString& resourceId, bool oktmoEnabled, const QString& oktmoCode,
                    const QString& statusId, const QString& okvedGroup);
void ShowSvodCategory(TVetlanState& state, const QString& queryName, const QString& caption,
                      const QString& resourceId, const QString& oktmoCode, const QString& categoryId,
                      const QString& okvedGroup);

void ShowSvodOKVED(TVetlanState& state, const QString& queryName, const QString& caption,
                   const QString& resourceId, const QString& oktmoCode, const QString& okvedGroup);
// The territory is always the setting's.
void ShowSvodOKVED_KBK(TVetlanState& state, const QString& queryName, const QString& caption,
                       const QString& resourceId, const QString& okvedCode);
// The code is asked only when neither it nor the group is given; no territory.
void ShowSvodOKVED_MRGO(TVetlanState& state, const QString& queryName, const QString& caption,
                        const QString& resourceId, const QString& okvedCode, const QString& okvedGroup);

void ShowSvodSimple(TVetlanState& state, const QString& queryName, const QString& caption,
                    const QString& resourceId);

// What any summary window opens with, once every question of its entry is answered.
struct TSvodOpening
{
    TSvodFilters Filters;
    int Level = 0; // of the windows by КБК and ОКВЭД: 1, the territory list holds the districts only
};
// Every entry without the window, as AskSvodKbkOpening.
std::optional<TSvodOpening> AskSvodOpening(const TSvodQuestions& questions, TSvodEntry entry,
                                           const TSvodFilters& given, const QString& ownOktmo);

// A summary of the catalogue through its entry, with the filters a caller passes.
void ShowSvod(TVetlanState& state, const TSvodTarget& target, const TSvodFilters& filters);

// Cleared when that window is closed.
extern QPointer<TfrmSvodKBK> frmSvodKBK;
extern QPointer<TfrmSvodOKTMO> frmSvodOKTMO;
extern QPointer<TfrmSvodStatus> frmSvodStatus;
extern QPointer<TfrmSvodCategory> frmSvodCategory;
extern QPointer<TfrmSvodOKVED> frmSvodOKVED;
extern QPointer<TfrmSvodSimple> frmSvodSimple;

// The main menu's rows of the summaries (SvodMenuRows), each opening its entry.
TMenuRows SvodKbkMenuRows(TVetlanState& state);
