#pragma once

#include "platform/fb/Value.h"

#include <QString>

// A text that is blank after trimming is null; any other stays as it is.
fb::Value TextOrNull(const QString& text);

// A settlement's ОКАТО code as it is kept: a code of exactly 8 digits (blanks aside) is written
// "XX XXX XXX"; any other code (the load's 11-digit codes among them) stays as it is.
QString FormatSettlementCode(const QString& code);

// The LIKE pattern of the territories that belong to the own one, by its territory level and its
// ОКТМО code; every territory outside it is deactivated.
QString DeactivationPattern(int level, const QString& ownCode);
