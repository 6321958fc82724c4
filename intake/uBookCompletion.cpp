#include "intake/uBookCompletion.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uVetlanApplication.h"
#include "core/ufrmEditRecordForm.h"
#include "intake/uCheckResults.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "refbooks/ufrmNhiOKTMO.h"

#include <QDialog>
#include <QPushButton>

namespace {

// However a card was left, the shared rows are not left half-edited.
void leaveBrowsing(fb::DataSet& book)
{
    if (book.state() == fb::DataSet::State::Insert || book.state() == fb::DataSet::State::Edit)
        book.cancel();
}

} // namespace

void SetUpBookLookup(grid::DbLookupCombo& lookup, fb::DataSet& book, const QString& listFields,
                     const QStringList& titles)
{
    lookup.setKeyField(QStringLiteral("ID"));
    lookup.setListFields(listFields);
    lookup.setColumnTitles(titles);
    lookup.setListDataSet(&book);
    if (book.fieldIndex(QStringLiteral("IS_ACTIVE")) >= 0)
        lookup.setListFilter(QStringLiteral("IS_ACTIVE = 1"));
}

void ConnectNamingButtons(QDialog& dialog, QPushButton& addNew, QPushButton& add, QPushButton& cancel,
                          std::function<void()> onAddNew)
{
    QObject::connect(&addNew, &QPushButton::clicked, &dialog, [&dialog, onAddNew = std::move(onAddNew)] {
        try {
            onAddNew();
        } catch (const std::exception& e) {
            HandleException(&dialog, e);
        }
    });
    QObject::connect(&add, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(&cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

fb::Value AddBookRow(fb::DataSet& book, TfrmEditRecordForm& card)
{
    book.insert();
    const fb::Value id = book.value(QStringLiteral("ID"));
    card.exec();
    leaveBrowsing(book);
    // A card left unsaved leaves another row current: only the row it made is chosen.
    return !id.isNull() && book.locate(QStringLiteral("ID"), id) ? id : fb::Value();
}

std::optional<QString> EditOktmoInBook(TDbContext& ctx, QWidget* owner, fb::DataSet& book,
                                       const QString& code)
{
    // Rows another user added since the book was read are found too, so none is made twice.
    RefreshKeepingPosition(book);
    const int row = FindOktmoRow(book, code);
    if (row >= 0) {
        if (!book.moveToRow(row))
            throw EVetlan(QStringLiteral("Муниципальное образование ") + code +
                          QStringLiteral(" скрыто фильтром справочника ОКТМО."));
        book.edit();
    } else {
        book.insert();
        book.setValue(QStringLiteral("OKTMO_CODE"), code);
    }
    {
        TfrmNhiOKTMO card(ctx, owner, false, book);
        card.edtOKTMO_CODE->setEnabled(false);
        card.exec();
    }
    leaveBrowsing(book);
    // After a cancelled insert the current row is another territory's: its name is not this code's.
    const int after = FindOktmoRow(book, code);
    if (after < 0)
        return std::nullopt;
    return book.rowValue(after, book.fieldIndex(QStringLiteral("NAME"))).toString();
}
