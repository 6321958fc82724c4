#pragma once

#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

class TDbContext;

// A detail of the files' receiver or sender, kept as a string setting.
struct TReceiverSetting
{
    const char* Code;
    const char16_t* Description;
};

// The receiver's five, then the sender's five, in the order of the dialogs' boxes.
inline constexpr TReceiverSetting kReceiverSenderSettings[] = {
    {"RECEIVER_NAME", u"Наименование получателя файлов"},
    {"RECEIVER_FIO", u"ФИО получателя файлов"},
    {"RECEIVER_JOBTITLE", u"Должность получателя файлов"},
    {"RECEIVER_PHONE", u"Телефон получателя файлов"},
    {"RECEIVER_EMAIL", u"E-mail получателя файлов"},
    {"SENDER_NAME", u"Наименование отправителя файлов"},
    {"SENDER_FIO", u"ФИО отправителя файлов"},
    {"SENDER_JOBTITLE", u"Должность отправителя файлов"},
    {"SENDER_PHONE", u"Телефон отправителя файлов"},
    {"SENDER_EMAIL", u"E-mail отправителя файлов"},
};
static_assert(std::string_view(kReceiverSenderSettings[0].Code) == "RECEIVER_NAME");
// The receiver's alone.
inline constexpr std::span<const TReceiverSetting> kReceiverSettings(kReceiverSenderSettings, 5);

// Each setting's saved text, empty when it has none.
QStringList ReceiverSettingValues(TDbContext& ctx, std::span<const TReceiverSetting> settings);
// The settings with their values, in the same order, written in one transaction; on an error none is.
void SaveReceiverSettings(TDbContext& ctx, std::span<const TReceiverSetting> settings,
                          const QStringList& values);
