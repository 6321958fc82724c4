#pragma once

#include "core/ufrmEditRecordForm.h"

class QFormLayout;
namespace grid {
class DbCheckBox;
class DbLineEdit;
class DbLookupCombo;
class DbNumberEdit;
} // namespace grid

// The record card of a reference book: its labelled data-aware editors in one column, in tab order.
class TfrmNhiBookCard : public TfrmEditRecordForm
{
    Q_OBJECT
protected:
    // name: the card's object name, the section of its tooltips.
    TfrmNhiBookCard(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet, const char* name,
                    const QString& caption);

    grid::DbLineEdit* AddEdit(const char* objectName, const char* field, const QString& label);
    grid::DbCheckBox* AddCheck(const char* objectName, const char* field, const QString& text);
    grid::DbLookupCombo* AddLookup(const char* objectName, const char* field, const QString& label);
    grid::DbNumberEdit* AddNumber(const QString& objectName, const char* field, const QString& label);

private:
    QFormLayout* m_form;
};
