#pragma once

#include <QString>

class QWidget;
class TDbContext;
struct TParameterQuestion;
struct TReferenceBooks;

// The questions for one record: each shows its dialog modally and gives the choice, or an empty text
// when the user cancels. They list the program's shared books or their own rows; GUI thread only.

// The filter of the КБК and ОКТМО choices: rows in force, narrowed by the caller's filter when one is
// given ("(CODE like '________000000000___')").
QString ActiveRowsFilter(const QString& extraFilter);

// A loaded resource's ID; labelText, when given, replaces the label.
QString SelectResource(TDbContext& ctx, const QString& labelText);
// The choice of a month holding debtors of one kind, listed by its query (DebtorResources_URF, _FIF),
// the months without a finished revenue load among them: the ID of one of the month's resources.
QString SelectDebtorResource(TDbContext& ctx, const QString& choiceQuery, const QString& labelText);
// The chosen row's ID when wantId, else its CODE (its OKTMO_CODE). extraFilter is a local filter text
// of the program's own; a text the filter cannot use throws grid::Error.
QString SelectKBK(TReferenceBooks& books, const QString& extraFilter, bool wantId);
QString SelectOKTMO(TReferenceBooks& books, const QString& extraFilter, bool wantId);
// The chosen row's ID when wantId, else its CODE.
QString SelectTaxPayerStatus(TDbContext& ctx, bool wantId);
QString SelectTaxPayerCategory(TDbContext& ctx, bool wantId);
QString SelectOKVED(TDbContext& ctx, bool wantId);
// The question's dialog; the limit's input box is parent's.
QString AskParameterQuestion(TDbContext& ctx, TReferenceBooks& books, const TParameterQuestion& question,
                             QWidget* parent);
