#pragma once

#include "platform/fb/Value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QPushButton;
class QWidget;
class TDbContext;
class TfrmEditRecordForm;
namespace fb {
class DataSet;
}
namespace grid {
class DbLookupCombo;
}

// A lookup over the rows of a shared book that are in force: key ID, the list fields shown.
void SetUpBookLookup(grid::DbLookupCombo& lookup, fb::DataSet& book, const QString& listFields,
                     const QStringList& titles);

// The buttons of a naming dialog: "Добавить" accepts, "Отмена" rejects, and the button that adds a row to
// the book runs addNew, its errors shown in the error box.
void ConnectNamingButtons(QDialog& dialog, QPushButton& addNew, QPushButton& add, QPushButton& cancel,
                          std::function<void()> onAddNew);

// A new row of a shared book, made in the book's own card (made on that book): the row's ID once the card
// saved it, null when the card was left without saving.
fb::Value AddBookRow(fb::DataSet& book, TfrmEditRecordForm& card);

// The territory of an ОКТМО code completed in its card: the book's row of the code (blanks aside) is
// changed, or a new row with the code is made; the code itself cannot be changed. The territory's name as
// it then stands in the book; nothing when the book still has no row of the code.
std::optional<QString> EditOktmoInBook(TDbContext& ctx, QWidget* owner, fb::DataSet& book,
                                       const QString& code);
