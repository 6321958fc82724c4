#pragma once

#include "analysis/uSvodCatalogue.h"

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
class TfrmVetlanMain;

// The questions the entries put for a filter the caller did not give; each returns empty when cancelled.
// The program's are the selection dialogs; a test puts its own answers here.
struct TSvodQuestions
{
    std::function<QString()> resource; // a resource ID
    std::function<QString()> kbk;      // a КБК ID
    std::function<QString()> district; // the ОКТМО code of a municipal or city district
    std::function<QString()> okved;    // an ОКВЭД code
};
TSvodQuestions& SvodQuestions();

// The district filter of the questions: municipal and city districts, not their grouping rows.
inline constexpr char kDistrictFilter[] =
    "(OKTMO_CODE like '__ ___ 000') and (not (OKTMO_CODE like '__ _00 ___'))";

// What a summary window by КБК opens with, once every question is answered.
struct TSvodKbkOpening
{
    QString ResourceId, KbkId, OktmoCode, OkvedGroup;
    int Level = 0; // 1: the territory list holds the districts only
};

// The entries: each asks what is missing (an empty answer ends it without a window), takes the
// defaults from the settings, shows the summary window by КБК as an MDI child of the main window and
// opens its summary.
// The last window opened is frmSvodKBK; each lives until it is closed.
void ShowSvodKBK(const QString& queryName, const QString& caption, const QString& resourceId,
                 const QString& oktmoCode);
void ShowSvodMRGO_KBK(const QString& queryName, const QString& caption, const QString& resourceId,
                      const QString& kbkId);
void ShowSvodKBK_OKVED(const QString& queryName, const QString& caption, const QString& resourceId,
                       const QString& kbkId, const QString& oktmoCode, const QString& okvedGroup);
void ShowSvodMRGO_KBK_Ex(const QString& queryName, const QString& caption, const QString& resourceId,
                         const QString& kbkId, const QString& oktmoCode);

// The same entries without the window: what it would open with, or nothing when a question was cancelled.
// ownOktmo is the setting OKTMO_CODE.
enum class TSvodKbkEntry
{
    KBK,
    MRGO_KBK,
    KBK_OKVED,
    MRGO_KBK_Ex
};
std::optional<TSvodKbkOpening> AskSvodKbkOpening(TSvodKbkEntry entry, const QString& resourceId,
                                                 const QString& kbkId, const QString& oktmoCode,
                                                 const QString& okvedGroup, const QString& ownOktmo);

void ShowSvodOKTMO(const QString& queryName, const QString& caption, const QString& resourceId,
                   const QString& oktmoCode);

// oktmoEnabled false keeps the territory (the one given, else the setting's) for the window's life.
void ShowSvodStatus(const QString& queryName, const QString& caption, const QString& resourceId,
                    bool oktmoEnabled, const QString& oktmoCode, const QString& statusId,
                    const QString& okvedGroup);
void ShowSvodCategory(const QString& queryName, const QString& caption, const QString& resourceId,
                      const QString& oktmoCode, const QString& categoryId, const QString& okvedGroup);

void ShowSvodOKVED(const QString& queryName, const QString& caption, const QString& resourceId,
                   const QString& oktmoCode, const QString& okvedGroup);
// The territory is always the setting's.
void ShowSvodOKVED_KBK(const QString& queryName, const QString& caption, const QString& resourceId,
                       const QString& okvedCode);
// The code is asked only when neither it nor the group is given; no territory.
void ShowSvodOKVED_MRGO(const QString& queryName, const QString& caption, const QString& resourceId,
                        const QString& okvedCode, const QString& okvedGroup);

void ShowSvodSimple(const QString& queryName, const QString& caption, const QString& resourceId);

// What any summary window opens with, once every question of its entry is answered.
struct TSvodOpening
{
    TSvodFilters Filters;
    int Level = 0; // of the windows by КБК and ОКВЭД: 1, the territory list holds the districts only
};
// Every entry without the window, as AskSvodKbkOpening.
std::optional<TSvodOpening> AskSvodOpening(TSvodEntry entry, const TSvodFilters& given,
                                           const QString& ownOktmo);

// A summary of the catalogue through its entry, with the filters a caller passes.
void ShowSvod(const TSvodTarget& target, const TSvodFilters& filters);

// Cleared when that window is closed.
extern QPointer<TfrmSvodKBK> frmSvodKBK;
extern QPointer<TfrmSvodOKTMO> frmSvodOKTMO;
extern QPointer<TfrmSvodStatus> frmSvodStatus;
extern QPointer<TfrmSvodCategory> frmSvodCategory;
extern QPointer<TfrmSvodOKVED> frmSvodOKVED;
extern QPointer<TfrmSvodSimple> frmSvodSimple;

// The main menu's summaries (SvodMenuRows), enabled and bound to their entries.
void BindSvodKbkActions(TfrmVetlanMain& main);
