/*
 * Loads and saves the details of the files' receiver and sender as named string settings. Values
 * and settings are paired by position alone, so both functions rely on one order.
 */
#include "intake/uReceiverSettings.h"

#include "core/uCommonProcs_Settings.h"

#include <vector>

QStringList ReceiverSettingValues(TDbContext& ctx, std::span<const TReceiverSetting> settings)
{
    QStringList values;
    for (const TReceiverSetting& s : settings)
        values << GetParameter(ctx, QString::fromLatin1(s.Code)).toString();
    return values;
}

void SaveReceiverSettings(TDbContext& ctx, std::span<const TReceiverSetting> settings,
                          const QStringList& values)
{
    std::vector<TSetting> written;
    // QStringList::value gives an empty string past the end, so a shorter list saves blanks.
    for (std::size_t i = 0; i < settings.size(); ++i)
        written.push_back({QString::fromLatin1(settings[i].Code), QString::fromUtf16(settings[i].Description),
                           QStringLiteral("string"), values.value(qsizetype(i))});
    SetParameters(ctx, written);
}
