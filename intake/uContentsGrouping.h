#pragma once

#include "intake/uCalcColumns.h"

#include <QString>
#include <QStringList>

#include <vector>

// What a month's contents can be summed by, in the order the grouping dialog offers them.
enum class TGroupItem
{
    KbkType,
    KbkFull,
    Oktmo1,
    Oktmo2,
    Oktmo3,
    OkvedClass,
    OkvedSubclass,
    OkvedGroup,
    OkvedSubgroup,
    OkvedKind,
    Category,
    Status
};

QString GroupItemCaption(TGroupItem item);

// The items offered and chosen in the grouping dialog: one КБК form, one ОКТМО level and one ОКВЭД level
// at a time; choosing one of them takes its kind off the offer, and removing it offers the kind again at
// the end, in the fixed order.
class TGroupChoice
{
public:
    TGroupChoice();

    const std::vector<TGroupItem>& offered() const { return m_offered; }
    const std::vector<TGroupItem>& chosen() const { return m_chosen; }
    bool canAdd(TGroupItem item) const;
    void add(TGroupItem item);
    void remove(int chosenIndex);
    bool canApply() const { return !m_chosen.empty(); }

private:
    std::vector<TGroupItem> m_offered, m_chosen;
};

// The select of the month's sums grouped by the items in their order: PAY_COUNT, the 40 indicator sums
// and a sum per calculated column, the items' own fields; the month is the parameter RES_ID.
QString GroupedContentsSelect(const std::vector<TGroupItem>& items, const std::vector<TCalcColumn>& calcColumns);
