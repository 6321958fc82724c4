/*
 * Binds a table of rows to the main window's actions and menus, then answers from that table what
 * is visible, enabled and allowed. AddTerritoryRules changes the plain rows, so it has to run
 * before bind, which copies each row into the hash beside its action. After that update pushes the
 * rules' results to the widgets, while allows evaluates the same rules afresh without looking at
 * the widgets' state.
 */
#include "core/uMenuTable.h"

#include "core/uVetlanApplication.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace {

// Only a direct child counts as an action, so one of the same name inside a nested widget is not
// taken. A menu is searched at any depth and stands in by its menuAction(), so rows for menus and
// for actions are handled alike.
QAction* findEntry(QMainWindow& window, const QString& name)
{
    if (auto* action = window.findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
        return action;
    if (auto* menu = window.findChild<QMenu*>(name))
        return menu->menuAction();
    return nullptr;
}

QList<QMenu*> menusHolding(const QAction* action)
{
    QList<QMenu*> menus;
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o))
            menus << menu;
    return menus;
}

// The separator that follows the action in its menu, if the next entry is one.
QAction* separatorBelow(const QAction* action)
{
    // With the action in several menus, the first one that has a separator right below it decides;
    // an action at a menu's end has none.
    for (const QMenu* menu : menusHolding(action)) {
        const QList<QAction*> entries = menu->actions();
        const qsizetype at = entries.indexOf(action);
        if (at >= 0 && at + 1 < entries.size() && entries[at + 1]->isSeparator())
            return entries[at + 1];
    }
    return nullptr;
}

// What the level shows: the district summaries only to the region, the settlements' cross selections
// only to a district, the summaries by settlements to both; the one by КБК of a district's settlements
// to nobody.
struct TLevelList
{
    bool (*shows)(int level);
    std::initializer_list<const char*> names;
};
const TLevelList kLevelLists[] = {
    {[](int level) { return level == 0; },
     {"miSvodMonitoring", "actSvodChargeEnterMRGO_KBK", "actSvodChargeEnterOKVED_MRGO",
      "actSvodChargeEnterMRGO_KBK_Svod", "actSvodEnterRatingMRGO_KBK", "actSvodOKVEDFieldMGRO",
      "actSvodEnterRatingMRGO_OKVEDField", "actSvodTaxStatusMRGO", "actSvodTaxCategoryMRGO",
      "actCrossMRGO_KBK_Total", "actCrossMRGO_KBK_Group", "actCrossMRGO_KBK_All", "actCrossMRGO_OKVEDFields",
      "actCrossMRGO_OKVEDSubFields", "actCrossOKVEDFields_KBKMRGO", "actCrossOKVEDSubFields_KBKMRGO",
      "actCrossCategories_KBKMRGO", "actCrossOKVED_KBKMRGO"}},
    {[](int level) { return level == 1; },
     {"actCrossPGS_KBK_Group", "actCrossPGS_KBK_Total", "actCrossPGS_KBK_All", "actCrossPGS_OKVEDFields",
      "actCrossPGS_OKVEDSubFields"}},
    {[](int level) { return level == 0 || level == 1; },
     {"actSvodChargeEnterMRGO_KBK_Ex_Svod", "actSvodOKVEDFieldMRGO_Ex", "actSvodTaxStatusMRGO_Ex",
      "actSvodTaxCategoryMRGO_Ex"}},
    {[](int) { return false; }, {"actSvodChargeEnterMRGO_KBK_Ex"}},
};

} // namespace

bool IsLocalDatabase(bool remote, const QString& databaseName)
{
    return !remote || databaseName.startsWith(QLatin1String("localhost"), Qt::CaseInsensitive);
}

void AddTerritoryRules(TMenuRows& rows)
{
    // Each listed name gets its level rule in one of three ways: as a new row of rules only, in
    // place of an empty visible rule, or joined to the existing rule by "and".
    for (const TLevelList& list : kLevelLists)
        for (const char* name : list.names) {
            const TAccessRule level = [shows = list.shows](const TAccessFacts& f) {
                return shows(f.level);
            };
            const auto row = std::find_if(rows.begin(), rows.end(), [name](const TMenuRow& r) {
                return r.name == QLatin1String(name);
            });
            if (row == rows.end())
                rows.push_back({QString::fromLatin1(name), {}, level, {}});
            else if (!row->visible)
                row->visible = level;
            else
                row->visible = [own = row->visible, level](const TAccessFacts& f) {
                    // own is a copy taken before the assignment, so the new rule calls the old one
                    // and not itself.
                    return own(f) && level(f);
                };
        }
}

void TMenuTable::bind(QMainWindow& window, const TMenuRows& rows)
{
    for (const TMenuRow& row : rows) {
        QAction* action = findEntry(window, row.name);
        if (!action)
            throw std::logic_error("The main menu has no entry " + row.name.toStdString());
        if (m_rows.contains(row.name))
            throw std::logic_error("The main menu's entry " + row.name.toStdString() + " is bound twice");
        m_rows.insert(row.name, {row, action});
        if (!row.open)
            continue;
        action->setEnabled(true);
        // The window is the context object, so the connection ends with it. open is captured by
        // value, and a std::exception from it is caught here instead of passing through Qt's
        // signal call.
        QObject::connect(action, &QAction::triggered, &window, [action, open = row.open] {
            try {
                open(action);
            } catch (const std::exception& e) {
                HandleException(action, e);
            }
        });
    }
}

void TMenuTable::update(const TAccessFacts& facts) const
{
    // The hash has no fixed order, so no row's result may depend on another row being updated
    // first. An empty rule leaves that property of the entry as it was.
    for (const TEntry& e : m_rows) {
        if (e.row.visible) {
            const bool visible = e.row.visible(facts);
            e.action->setVisible(visible);
            if (e.row.separatorBelow)
                if (QAction* separator = separatorBelow(e.action))
                    separator->setVisible(visible);
        }
        if (e.row.enabled)
            e.action->setEnabled(e.row.enabled(facts));
    }
}

bool TMenuTable::rulesPass(const TEntry& e, const TAccessFacts& facts) const
{
    if ((e.row.visible && !e.row.visible(facts)) || (e.row.enabled && !e.row.enabled(facts)))
        return false;
    // A menu's row is found by its object name, the name findEntry bound it under. The call
    // recurses through such rows, so an action that passes its own rules is still refused when the
    // rule of its menu, or of the menu's holder, fails.
    for (const QMenu* menu : menusHolding(e.action)) {
        const auto holder = m_rows.constFind(menu->objectName());
        if (holder != m_rows.cend() && !rulesPass(*holder, facts))
            return false;
    }
    return true;
}

bool TMenuTable::allows(const QString& name, const TAccessFacts& facts) const
{
    const auto e = m_rows.constFind(name);
    // An unknown name is refused, while a row with no rules of its own passes this part.
    return e != m_rows.cend() && rulesPass(*e, facts);
}

bool TMenuTable::opens(const QString& name) const
{
    const auto e = m_rows.constFind(name);
    return e != m_rows.cend() && static_cast<bool>(e->row.open);
}

QAction* TMenuTable::action(const QString& name) const
{
    const auto e = m_rows.constFind(name);
    return e == m_rows.cend() ? nullptr : e->action;
}
