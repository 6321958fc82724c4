/*
 * Lays out the card for one tax benefit and ties each input to a column of the record by field
 * name. The record's data set goes to the base TfrmEditRecordForm, while three lookups draw their
 * lists from books owned by the application state. These books are shared with other users of the
 * state, so the destructor detaches the lookups from them.
 */
#include "analysis/ufrmTaxBenefit.h"

#include "core/uVetlanState.h"
#include "platform/grid/DbDateEdit.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// The state must outlive the card, since the lookups keep working on its books until the
// destructor runs.
TfrmTaxBenefit::TfrmTaxBenefit(TVetlanState& state, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmEditRecordForm(&state.ctx, owner, noCliches, dataSet)
{
    setObjectName(QStringLiteral("frmTaxBenefit"));
    setWindowTitle(QStringLiteral("Предоставленная налоговая льгота"));
    setMinimumWidth(640);
    // The layout is installed on the base's panel, so the widgets below are made as children of
    // that panel or of the group box inside it.
    auto* column = new QVBoxLayout(pnlPanel());

    auto* document = new QGroupBox(QStringLiteral(" Документ-основание "), pnlPanel());
    auto* documentForm = new QFormLayout(document);
    documentForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edtReasonDocName = new grid::DbLineEdit(document);
    edtReasonDocName->setObjectName(QStringLiteral("edtReasonDocName"));
    // The data field must match a column of the data set given to the constructor; the object name
    // is separate and merely identifies the widget.
    edtReasonDocName->setDataField(QStringLiteral("REASON_DOC_NAME"));
    documentForm->addRow(QStringLiteral("Наименование"), edtReasonDocName);
    edtReasonDocNum = new grid::DbLineEdit(document);
    edtReasonDocNum->setObjectName(QStringLiteral("edtReasonDocNum"));
    edtReasonDocNum->setDataField(QStringLiteral("REASON_DOC_NUM"));
    documentForm->addRow(QStringLiteral("Номер"), edtReasonDocNum);
    edtReasonDocDate = new grid::DbDateEdit(document);
    edtReasonDocDate->setObjectName(QStringLiteral("edtReasonDocDate"));
    edtReasonDocDate->setDataField(QStringLiteral("REASON_DOC_DATE"));
    documentForm->addRow(QStringLiteral("Дата"), edtReasonDocDate);
    column->addWidget(document);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The record stores the book row's ID in TAX_TYPE_ID, while the list shows its NAME.
    cbbTaxType = lookup("cbbTaxType", "TAX_TYPE_ID", state.books.fibdsNhiTaxTypes);
    cbbTaxType->setListFields(QStringLiteral("NAME"));
    form->addRow(QStringLiteral("Вид налога, по которому предоставлена льгота"), cbbTaxType);
    cbbKBK = lookup("cbbKBK", "KBK_ID", state.books.fibdsNhiKBK);
    // The list fields are separated by semicolons and pair up with the titles by order: CODE with
    // Код, NAME with Наименование.
    cbbKBK->setListFields(QStringLiteral("CODE;NAME"));
    cbbKBK->setColumnTitles({QStringLiteral("Код"), QStringLiteral("Наименование")});
    // The open list has two columns, and the closed box shows just the code.
    cbbKBK->setShownField(QStringLiteral("CODE"));
    form->addRow(QStringLiteral("КБК"), cbbKBK);
    cbbPayerCategory = lookup("cbbPayerCategory", "TAX_BENEFIT_PAYER_CATEGORY_ID",
                              state.books.fibdsNhiTaxBenefitPayerCategories);
    cbbPayerCategory->setListFields(QStringLiteral("NAME"));
    form->addRow(QStringLiteral("Категория плательщиков"), cbbPayerCategory);
    // The kind of benefit is free text kept in the record itself, so it needs no book.
    edtBenefitType = new grid::DbLineEdit(pnlPanel());
    edtBenefitType->setObjectName(QStringLiteral("edtBenefitType"));
    edtBenefitType->setDataField(QStringLiteral("BENEFIT_TYPE"));
    form->addRow(QStringLiteral("Вид предоставленной льготы"), edtBenefitType);
    column->addLayout(form);
}

// This body runs before the base destructors delete the child widgets, so the three pointers are
// still valid here. A lookup added to the card later has to join this list too.
TfrmTaxBenefit::~TfrmTaxBenefit()
{
    // The lookups' views let go of the shared books before the card goes.
    for (grid::DbLookupCombo* combo : {cbbTaxType, cbbKBK, cbbPayerCategory})
        combo->setListDataSet(nullptr);
}

// Makes a lookup that writes the ID of the chosen book row into the given field. The caller sets
// the list fields and adds the widget to a layout. The book is taken by address, so it must be a
// lasting object and not a temporary.
grid::DbLookupCombo* TfrmTaxBenefit::lookup(const char* objectName, const char* field, fb::DataSet& book)
{
    auto* combo = new grid::DbLookupCombo(pnlPanel());
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setDataField(QString::fromLatin1(field));
    combo->setKeyField(QStringLiteral("ID"));
    combo->setListDataSet(&book);
    return combo;
}
