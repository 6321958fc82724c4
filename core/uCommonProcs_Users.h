#pragma once

#include <QString>

// A server account's name: no blank and no letter outside Latin (the server folds names to upper
// case, which is undefined for Cyrillic). Otherwise the message box naming the first wrong
// character, and false.
[[nodiscard]] bool CheckUserName(const QString& userName);

// The role OPERATOR given to or taken from an account in the program's database. The server keeps
// a name typed in lower case upper-cased, so the grant names it so; both are delimited identifiers.
QString GrantOperatorSql(const QString& userName);
QString RevokeOperatorSql(const QString& userName);
