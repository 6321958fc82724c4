/*
 * Builds the card of one settlement, a name and a code field bound to the caller's data set, and
 * holds the save back when the code already belongs elsewhere. The base form does the saving; the
 * override only decides whether it is reached.
 */
#include "refbooks/ufrmNhiOKTMOOKATO.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/DbLineEdit.h"
#include "refbooks/uOKATOs.h"

#include <QFormLayout>
#include <QMessageBox>

TfrmNhiOKTMOOKATO::TfrmNhiOKTMOOKATO(TDbContext& ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmEditRecordForm(&ctx, owner, noCliches, dataSet), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmNhiOKTMOOKATO"));
    setWindowTitle(QStringLiteral("Населённый пункт"));
    auto* form = new QFormLayout(pnlPanel());
    edtSETTLEMENT_NAME = new grid::DbLineEdit(pnlPanel());
    edtSETTLEMENT_NAME->setObjectName(QStringLiteral("edtSETTLEMENT_NAME"));
    edtSETTLEMENT_NAME->setDataField(QStringLiteral("SETTLEMENT_NAME"));
    edtSETTLEMENT_NAME->setMinimumWidth(320);
    form->addRow(QStringLiteral("Наименование населённого пункта"), edtSETTLEMENT_NAME);
    edtOKATO_CODE = new grid::DbLineEdit(pnlPanel());
    edtOKATO_CODE->setObjectName(QStringLiteral("edtOKATO_CODE"));
    edtOKATO_CODE->setDataField(QStringLiteral("OKATO_CODE"));
    edtOKATO_CODE->setMaxLength(14);
    form->addRow(QStringLiteral("Код по ОКТМО"), edtOKATO_CODE);
}

void TfrmNhiOKTMOOKATO::actSaveExecute()
{
    fb::DataSet& ds = dataSet();
    // The row's own BUDGET_RECIPIENT_ID goes along with the code, so that its own territory is not
    // taken for a clash. Null lets the save go on; any other result identifies the territory for
    // the message, and the row stays unposted.
    const fb::Value owner = OKATOOwnerElsewhere(m_ctx, ds.value(QStringLiteral("OKATO_CODE")).toString(),
                                                ds.value(QStringLiteral("BUDGET_RECIPIENT_ID")));
    if (!owner.isNull()) {
        QMessageBox::critical(this, QStringLiteral("Внимание"), OKATOTakenMessage(m_ctx, owner));
        edtOKATO_CODE->setFocus();
        return;
    }
    TfrmEditRecordForm::actSaveExecute();
}
