#pragma once

#include "analysis/uSvodFilters.h"

#include <QString>

#include <vector>

class TfrmSvod;

// The entry routines through which every summary opens (analysis/uSvods.h).
enum class TSvodEntry
{
    ShowSvodKBK,
    ShowSvodMRGO_KBK,
    ShowSvodKBK_OKVED,
    ShowSvodMRGO_KBK_Ex,
    ShowSvodOKTMO,
    ShowSvodStatus,
    ShowSvodCategory,
    ShowSvodOKVED,
    ShowSvodOKVED_KBK,
    ShowSvodOKVED_MRGO,
    ShowSvodSimple
};

// The window an entry opens.
TSvodWindow SvodWindowOf(TSvodEntry entry);

// A summary as one opens it: its entry, its query and the caption of its window.
struct TSvodTarget
{
    TSvodEntry Entry;
    QString Query = {};
    QString Caption = {};
    bool OktmoChoice = true; // of ShowSvodStatus: false keeps the territory the entry takes
};

// The territory levels of the login at which a drill-down is offered.
enum class TSvodLevel
{
    Any,
    Region,       // level 0 only: the drill-downs by districts
    NotSettlement // every level but 2: the drill-downs by settlements
};

// One drill-down of a summary window: an action of its pop-up that opens another summary with the
// window's filters and the values of its current row. Never enabled over the query it opens.
struct TSvodDrillDown
{
    QString Action = {}; // the action's name
    QString Text = {};   // its caption
    TSvodTarget Opens;
    // What it passes to the entry; an empty filter is asked by the entry or taken from its default.
    TSvodFilters (*Args)(const TfrmSvod& from) = nullptr;
    QString ShownFor = {}; // shown only over this query; empty: over any
    TSvodLevel Level = TSvodLevel::Any;
    QString NeedsColumn = {}; // enabled only on a row where this column is not empty
    bool SeparatorBefore = false;
    QString TSvodFilters::*NeedsFilter = nullptr; // enabled only while the window has this filter
    QString Menu = {}; // the sub-menu of the pop-up that holds it, levels joined by "/"; empty: the pop-up
};

// The drill-downs of the summary window by КБК, in the order of its pop-up.
const std::vector<TSvodDrillDown>& SvodKbkDrillDowns();
// Of the summary window by ОКТМО: the four kinds of amounts by КБК, by districts, by ОКВЭД, by settlements.
const std::vector<TSvodDrillDown>& SvodOktmoDrillDowns();
// Of the twin windows by taxpayer status and by category.
const std::vector<TSvodDrillDown>& SvodStatusDrillDowns();
const std::vector<TSvodDrillDown>& SvodCategoryDrillDowns();
// Of the summary window by ОКВЭД: from the sections to one section's selections, from the classes to one
// class's.
const std::vector<TSvodDrillDown>& SvodOkvedDrillDowns();

// Where a main menu's summary takes its window's caption from.
enum class TSvodTitle
{
    Given,      // the target's
    ActionText, // the action's caption
    ActionHint  // the action's hint
};

// The main menu's summaries: an action and what it opens, every filter left to the entry's questions.
struct TSvodMenuRow
{
    QString Action = {};
    TSvodTarget Opens;
    TSvodTitle Title = TSvodTitle::Given;
    // The months it is asked for: empty, the entry's question (the loaded ones); else the query listing
    // them, the months holding debtors of a kind.
    QString ResourceChoice = {};
};
const std::vector<TSvodMenuRow>& SvodMenuRows();
