/*
 * Gives record cards a form layout on the base form's panel and helpers that each create an
 * editor, bind it to a field by name and append it as a row. The order of the calls is thus the
 * order of the rows and, by Qt's default, of the tab stops.
 */
#include "refbooks/ufrmNhiBookCard.h"

#include "platform/grid/DbCheckBox.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/DbNumberEdit.h"

#include <QFormLayout>

// The layout is made on the base form's panel, so it can be created only after the base
// constructor has run.
TfrmNhiBookCard::TfrmNhiBookCard(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet,
                                 const char* name, const QString& caption)
    : TfrmEditRecordForm(ctx, owner, noCliches, dataSet), m_form(new QFormLayout(pnlPanel()))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The names run to hundreds of characters.
    setMinimumWidth(600);
}

grid::DbLineEdit* TfrmNhiBookCard::AddEdit(const char* objectName, const char* field, const QString& label)
{
    auto* edit = new grid::DbLineEdit(pnlPanel());
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setDataField(QString::fromLatin1(field));
    m_form->addRow(label, edit);
    return edit;
}

grid::DbCheckBox* TfrmNhiBookCard::AddCheck(const char* objectName, const char* field, const QString& text)
{
    auto* box = new grid::DbCheckBox(pnlPanel());
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDataField(QString::fromLatin1(field));
    box->setText(text);
    // The row's label stays empty because the box carries its own text.
    m_form->addRow(QString(), box);
    return box;
}

// Only the field is bound here; the card that calls this has to give the lookup its list data set.
grid::DbLookupCombo* TfrmNhiBookCard::AddLookup(const char* objectName, const char* field,
                                                const QString& label)
{
    auto* lookup = new grid::DbLookupCombo(pnlPanel());
    lookup->setObjectName(QString::fromLatin1(objectName));
    lookup->setDataField(QString::fromLatin1(field));
    m_form->addRow(label, lookup);
    return lookup;
}

// The object name is a QString, unlike in the other helpers, so a caller can put it together at
// run time.
grid::DbNumberEdit* TfrmNhiBookCard::AddNumber(const QString& objectName, const char* field,
                                               const QString& label)
{
    auto* edit = new grid::DbNumberEdit(pnlPanel());
    edit->setObjectName(objectName);
    edit->setDataField(QString::fromLatin1(field));
    m_form->addRow(label, edit);
    return edit;
}
