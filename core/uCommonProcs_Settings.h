#pragma once

#include "platform/fb/Value.h"

#include <QString>

class TDbContext;

// A setting of the Parameters table: NUMBER_VALUE when not null, else DATE_VALUE, else
// STRING_VALUE; null when the row is absent.
fb::Value GetParameter(TDbContext& ctx, const QString& code);
fb::Value GetParameterDef(TDbContext& ctx, const QString& code, const fb::Value& def);
// Writes the value as text into STRING_VALUE; NAME and DATATYPE are set when the row is made.
void SetParameter(TDbContext& ctx, const QString& code, const QString& name, const QString& dataType,
                  const QString& value);

// Boolean settings are written "True" or "False" and compared in lower case.
QString BoolSettingText(bool on);
// A setting that switches something on: on only when it reads "true" (absent means off).
bool SettingIsTrue(const fb::Value& value);
// A setting that switches something off: off only when it reads "false" (absent means on).
bool SettingIsNotFalse(const fb::Value& value);
