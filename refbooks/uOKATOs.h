#pragma once

#include "platform/fb/Value.h"

#include <QString>

class QWidget;
class TDbContext;
namespace fb {
class DataSet;
}

// A territory's settlement data set as the book's windows keep it: its new rows take the territory from
// the select's parameter, get an identifier, and each posted code is kept in the settlements' form.
void SetUpOKATODataSet(TDbContext& ctx, fb::DataSet& dataSet);

// Opens the territory's settlements into the data set, shows them modally in the settlements window
// (editMode 1 editable, 0 read-only: only the named settlements), then closes the data set.
void ShowTerritoryOKATOs(TDbContext& ctx, QWidget* owner, fb::DataSet& dataSet, const fb::Value& territoryId,
                         int editMode);

// The territory other than ownId that already has a settlement of this ОКАТО code (blanks aside); null
// when there is none.
fb::Value OKATOOwnerElsewhere(TDbContext& ctx, const QString& okatoCode, const fb::Value& ownId);
// What the user is told of a code that territory already has.
QString OKATOTakenMessage(TDbContext& ctx, const fb::Value& ownerId);
