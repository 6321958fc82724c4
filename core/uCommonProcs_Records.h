#pragma once

#include "platform/fb/Value.h"

#include <QString>
#include <QStringList>

class TDbContext;
namespace fb {
class DataSet;
}

// A new record identifier: a GUID as 32 upper-case hexadecimal digits.
QString NewRecordId();
// Gives the current row an identifier when its ID is null; the after-insert handler of every
// data set that adds rows.
void EnsureRecordId(fb::DataSet& dataSet);

// The lookups build their select from the table and field names (program constants) and bind
// every value; they read through fibtaRead and take no lock.
bool ExistsDuplicate(TDbContext& ctx, const QString& table, const QString& field, const QString& excludeId,
                     const fb::Value& value);
fb::Value GetFieldById(TDbContext& ctx, const QString& table, const QString& field, const fb::Value& id);
// By CODE compared upper-cased; in ОКТМО mode by OKTMO_CODE exactly; in КБК mode (which wins)
// by CODE with "/", "." and "_" removed from both sides.
fb::Value GetIdByCode(TDbContext& ctx, const QString& table, const QString& resultField, const QString& code,
                      bool oktmoMode, bool kbkMode);
// fieldValuePairs: field, value, field, value...; null when the list is odd.
fb::Value LookupByFields(TDbContext& ctx, const QString& table, const QStringList& fieldValuePairs,
                         const QString& resultField);
