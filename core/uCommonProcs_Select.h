#pragma once

#include <QString>

// The questions for one record: each shows its dialog modally and gives the choice, or an empty text
// when the user cancels. They list the main window's shared books or their own rows; GUI thread only.

// The filter of the КБК and ОКТМО choices: rows in force, narrowed by the caller's filter when one is
// given ("(CODE like '________000000000___')").
QString ActiveRowsFilter(const QString& extraFilter);

// A loaded resource's ID; labelText, when given, replaces the label.
QString SelectResource(const QString& labelText);
// The chosen row's ID when wantId, else its CODE (its OKTMO_CODE). extraFilter is a local filter text
// of the program's own; a text the filter cannot use throws grid::Error.
QString SelectKBK(const QString& extraFilter, bool wantId);
QString SelectOKTMO(const QString& extraFilter, bool wantId);
// The chosen row's ID when wantId, else its CODE.
QString SelectTaxPayerStatus(bool wantId);
QString SelectTaxPayerCategory(bool wantId);
QString SelectOKVED(bool wantId);
