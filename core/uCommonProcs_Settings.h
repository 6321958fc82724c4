#pragma once

#include "platform/fb/Value.h"

#include <QString>

#include <vector>

class TDbContext;

// A setting of the Parameters table: NUMBER_VALUE when not null, else DATE_VALUE, else
// STRING_VALUE; null when the row is absent.
fb::Value GetParameter(TDbContext& ctx, const QString& code);
fb::Value GetParameterDef(TDbContext& ctx, const QString& code, const fb::Value& def);
// Writes the value as text into STRING_VALUE; NAME and DATATYPE are set when the row is made.
void SetParameter(TDbContext& ctx, const QString& code, const QString& name, const QString& dataType,
                  const QString& value);

struct TSetting
{
    QString code, name, dataType, value;
};
// Writes the settings as SetParameter does, all in one transaction: on an error none is
// written and the error is raised.
void SetParameters(TDbContext& ctx, const std::vector<TSetting>& settings);

// An integer setting; a text that is not a number reads as the default.
int IntegerSetting(const fb::Value& value, int def);

// Boolean settings are written "True" or "False" and compared in lower case.
QString BoolSettingText(bool on);
// A setting that switches something on: on only when it reads "true" (absent means off).
bool SettingIsTrue(const fb::Value& value);
// A setting that switches something off: off only when it reads "false" (absent means on).
bool SettingIsNotFalse(const fb::Value& value);
