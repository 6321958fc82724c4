/*
 * Takes a settlement's name and the municipality it belongs to for a given code. The lookup is
 * keyed by the book's ID, while oktmoCode reads the OKTMO_CODE field of the chosen row, so code
 * that sets the choice has to pass an ID. The book is the caller's data set, and the card for a
 * new municipality works on the same one.
 */
#include "intake/ufrmAddOKATO.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Settings.h"
#include "intake/uBookCompletion.h"
#include "intake/uCheckResults.h"
#include "platform/fb/DataSet.h"
#include "refbooks/ufrmNhiOKTMO.h"
#include "ui_ufrmAddOKATO.h"

#include <QPushButton>

TfrmAddOKATO::TfrmAddOKATO(TDbContext& ctx, QWidget* owner, fb::DataSet& oktmoBook, const QString& code,
                           const QString& settlementName)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmAddOKATO>()), m_ctx(ctx), m_book(oktmoBook)
{
    ui->setupUi(this);
    setProperty("helpContext", 5);
    ui->edtOKATO->setText(code);
    ui->edtSettlementName->setText(settlementName);
    SetUpBookLookup(*ui->cbbOKTMO, m_book, QStringLiteral("OKTMO_CODE;NAME"),
                    {QStringLiteral("Код по ОКТМО"), QStringLiteral("Наименование МО")});
    // Most settlements a check meets are the own municipality's.
    const int own = FindOktmoRow(m_book, GetParameter(ctx, QStringLiteral("OKTMO_CODE")).toString());
    // A negative row means the own code is not in the book: nothing is preselected.
    if (own >= 0)
        ui->cbbOKTMO->setKeyValue(m_book.rowValue(own, m_book.fieldIndex(QStringLiteral("ID"))));
    ConnectNamingButtons(*this, *ui->bbtnAddNew, *ui->btnAdd, *ui->btnCancel, [this] { bbtnAddNewClick(); });
    FitLineEditToText(*ui->edtOKATO);
    FitDialogToTitle(*this, *ui->edtSettlementName);
}

TfrmAddOKATO::~TfrmAddOKATO() = default;

QString TfrmAddOKATO::settlementName() const
{
    return ui->edtSettlementName->text();
}

QString TfrmAddOKATO::oktmoCode() const
{
    return ui->cbbOKTMO->chosenValue(QStringLiteral("OKTMO_CODE")).toString();
}

grid::DbLookupCombo* TfrmAddOKATO::lookup() const
{
    return ui->cbbOKTMO;
}

void TfrmAddOKATO::bbtnAddNewClick()
{
    TfrmNhiOKTMO card(m_ctx, this, false, m_book);
    const fb::Value id = AddBookRow(m_book, card);
    // A null ID means there is no new row to choose, and the earlier choice stays.
    if (!id.isNull())
        ui->cbbOKTMO->setKeyValue(id);
}
