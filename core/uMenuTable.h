#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QObject;

// What the access rules of the main menu read: the facts of the login and of the connection.
struct TAccessFacts
{
    bool connected = false;
    bool sysdba = false;   // the connection's user is "SYSDBA", compared case-sensitively
    bool byDialog = false; // LoggedInByDialog
    bool local = false;    // an embedded database, or one whose name begins with "localhost"
    int level = 0;         // MunicipalityLevel
};
using TAccessRule = std::function<bool(const TAccessFacts&)>;

// One row of a subsystem's menu table. open runs on the GUI thread with the action as its sender, or
// with another caller's object when a command runs it for itself; an exception it throws goes to the
// error box.
struct TMenuRow
{
    QString name;                              // an action of the main menu, or a menu ("miAdmin")
    std::function<void(QObject* sender)> open; // empty: the row only carries rules
    TAccessRule visible;                       // empty: as the form has it
    TAccessRule enabled;                       // empty: enabled once it opens something
    bool separatorBelow = false;               // the separator below the entry shows and hides with it
};
using TMenuRows = std::vector<TMenuRow>;

// Whether a database is on this machine: an embedded one, or one named "localhost...".
bool IsLocalDatabase(bool remote, const QString& databaseName);

// The entries the territory level shows and hides, read by their names: a row of one of them gets its
// level rule (beside the rule it has), and one no subsystem gives yet is added as a row of rules only.
void AddTerritoryRules(TMenuRows& rows);

// The one binder of the main menu and the one place of its access rules.
class TMenuTable
{
public:
    // Enables and connects each row that opens something. A name that is no action or menu of the
    // window, or a second row of one name, throws std::logic_error: a menu entry bound to nothing must
    // not pass unseen.
    void bind(QMainWindow& window, const TMenuRows& rows);
    // Applies every row's rules to its entry.
    void update(const TAccessFacts& facts) const;
    // Whether the entry may run now: its own rules and those of every menu that holds it.
    bool allows(const QString& name, const TAccessFacts& facts) const;
    bool opens(const QString& name) const;
    // The bound entry's action; null for a name of no row.
    QAction* action(const QString& name) const;

private:
    struct TEntry
    {
        TMenuRow row;
        QAction* action = nullptr;
    };
    bool rulesPass(const TEntry& entry, const TAccessFacts& facts) const;

    QHash<QString, TEntry> m_rows;
};
