#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TDbContext;
namespace fb {
class DataSet;
}

// The tabs of a check's results, in page order.
enum class TResultTab
{
    Okato,
    Oktmo,
    Okved,
    Kbk,
    Category,
    Status,
    Money
};

// A row of a results tab: the code and what the user supplied for it (sub-item 1 first).
struct TResultRow
{
    QString Code;
    QStringList Sub;
    QString sub(int i) const { return Sub.value(i - 1); }
};

// Whether a row holds what its book needs: an ОКАТО its municipality's ОКТМО code, an ОКВЭД, КБК,
// category or status its name. ОКТМО and money rows are never saved from the results.
bool RowComplete(TResultTab tab, const TResultRow& row);
bool TabSavable(TResultTab tab);

// The code one level up of an ОКВЭД code, by its length: "01.11.11" -> "01.11.1", "01.11.1" -> "01.11",
// "01.11" -> "01.1", "01.1" -> "01"; empty for any other length.
QString OkvedParentByLength(const QString& code);

// The row (among all rows) of an ОКТМО code in the book's data set, blanks aside, as the check and the
// load compare the codes; -1 when the book has none.
int FindOktmoRow(const fb::DataSet& book, const QString& code);

// Adds the rows of a tab to its book in one transaction. On an error nothing is added, and the error
// names the row: "Не удалось добавить КБК "<code>"" and the database's message.
void SaveResultRows(TDbContext& ctx, TResultTab tab, const std::vector<TResultRow>& rows);
