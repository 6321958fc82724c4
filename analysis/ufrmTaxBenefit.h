#pragma once

#include "core/ufrmEditRecordForm.h"

class TVetlanState;
namespace grid {
class DbDateEdit;
class DbLineEdit;
class DbLookupCombo;
} // namespace grid

// The card of one granted tax benefit: its founding document, the tax, its КБК, the category of payers
// and the kind of benefit; the lookups list the state's shared books.
class TfrmTaxBenefit : public TfrmEditRecordForm
{
    Q_OBJECT
public:
    TfrmTaxBenefit(TVetlanState& state, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
    ~TfrmTaxBenefit() override;

private:
    grid::DbLookupCombo* lookup(const char* objectName, const char* field, fb::DataSet& book);

    grid::DbLineEdit* edtReasonDocName;
    grid::DbLineEdit* edtReasonDocNum;
    grid::DbDateEdit* edtReasonDocDate;
    grid::DbLookupCombo* cbbTaxType;
    grid::DbLookupCombo* cbbKBK;
    grid::DbLookupCombo* cbbPayerCategory;
    grid::DbLineEdit* edtBenefitType;
};
