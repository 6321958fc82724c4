#pragma once

#include "platform/fb/Service.h"

#include <QString>
#include <QStringList>

#include <vector>

class TDbContext;

// A server account's name: no blank and no letter outside Latin (the server folds names to upper
// case, which is undefined for Cyrillic). Otherwise the message box naming the first wrong
// character, and false.
[[nodiscard]] bool CheckUserName(const QString& userName);

// The role OPERATOR given to or taken from an account in the program's database. The server keeps
// a name typed in lower case upper-cased, so the grant names it so; both are delimited identifiers.
QString GrantOperatorSql(const QString& userName);
QString RevokeOperatorSql(const QString& userName);

// The accounts as a result set a data set can open: one row per account with ID (its place in the
// list, from 1), USER_NAME, LAST_NAME, FIRST_NAME and MIDDLE_NAME, UTF8 texts of up to 255 characters
// (opened on a UTF8 connection, they keep names in any script).
// One statement without a table, so the number of accounts is not bounded by the server's limit
// of contexts in a query.
QStringList UsersSelectSql(const std::vector<fb::ServerUser>& users);

// The security-service routines: each attaches to the server's service manager, does one thing and
// detaches. A refusal of the server is shown in a message box with the server's words; no password
// is ever shown or logged.

// Fills the list with the select text of the server's accounts. A failure to reach the service
// throws fb::Error.
void ListServerUsers(const fb::ServiceParams& params, QStringList& selectText);
// True when the account was added; the name is checked first (CheckUserName).
[[nodiscard]] bool AddServerUser(const fb::ServiceParams& params, const fb::ServerUser& user,
                                 const QString& password);
// The password changes only when it is not blank; an empty name part clears it. False when the
// server refused.
[[nodiscard]] bool ModifyServerUser(const fb::ServiceParams& params, const fb::ServerUser& user,
                                    const QString& password);
// Refuses SYSDBA and asks first; true only when the account was deleted.
[[nodiscard]] bool DeleteServerUser(const fb::ServiceParams& params, const QString& userName);

// The role given to or taken from the account in the program's database through its connection
// (fibtaWrite, committed). False, with the server's words shown, when the server refused.
[[nodiscard]] bool GrantOperatorRole(TDbContext& ctx, const QString& userName);
[[nodiscard]] bool RevokeOperatorRole(TDbContext& ctx, const QString& userName);
