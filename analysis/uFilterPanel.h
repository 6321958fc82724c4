#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLineEdit;
class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class DbLookupCombo;
}

// A filter of a list window's panel: a drop-down over a book and, beside it, a read-only editor with the
// chosen row's NAME.
struct TFilterBox
{
    grid::DbLookupCombo* combo = nullptr;
    QLineEdit* name = nullptr;
};

struct TFilterBoxSpec
{
    QString Combo, NameEdit, Label; // "cbbKBK", "edtKBKName", "КБК:"
    QString KeyField;               // the value kept
    QStringList Columns, Titles;    // of the drop-down
};

// Adds the label, the drop-down and the name editor in a row of the panel's layout. The name follows
// the chosen row; changed then runs with the drop-down. The drop-down's events go to eventFilter (the
// balloon's end).
TFilterBox AddFilterBox(QGridLayout* layout, int row, const TFilterBoxSpec& declared, QObject* eventFilter,
                        std::function<void(grid::DbLookupCombo*)> changed);

// Opens the book, a named query without parameters, as the drop-down's list; with activeOnly only its
// rows with IS_ACTIVE = 1, when it has that field.
void OpenFilterBook(TDbContext& ctx, grid::DbLookupCombo* combo, fb::DataSet& book, const QString& query,
                    bool activeOnly);

// The "Изменено" balloon over a changed filter, telling that the list shows the filters until it is
// refreshed; at most one at a time.
class TChangeBalloon
{
public:
    TChangeBalloon() = default;
    TChangeBalloon(const TChangeBalloon&) = delete;
    TChangeBalloon& operator=(const TChangeBalloon&) = delete;
    ~TChangeBalloon() { close(); }

    void show(QWidget* box);
    void close();
    // Whether the event ends the balloon: the box lost the focus, or Esc was released in it.
    static bool ends(const QEvent* event);

private:
    QPointer<QWidget> m_wnd;
};
