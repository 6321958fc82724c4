/*
 * Leads the user through choosing tax files: a folder, the files in it and, for the debtor load,
 * the period. SelectTaxFiles does the choosing; SelectOwnTaxFiles calls it with the territory's
 * own prefix, and ChoosePeriodFiles adds the state date and a confirmation. The file list is
 * passed by reference and emptied whenever the choice or the archive check fails.
 */
#include "intake/uCommonProcs_TaxFileChoice.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uFormatCheck.h"
#include "intake/ufrmSelectFiles.h"
#include "platform/text/IniFile.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>

bool SelectTaxFiles(TDbContext& ctx, const QString& prefix, QStringList& files, int helpContext,
                    QWidget* parent)
{
    // Cleared first, so each early return below leaves the caller an empty list, not the previous
    // choice.
    files.clear();
    text::IniFile ini(ctx.appPath + QStringLiteral("DB.ini"));
    QString last = ini.readString(u"APP", u"LastDir");
    last.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder =
        QFileDialog::getExistingDirectory(parent, QStringLiteral("Выберите папку с файлами из ФНС"), last);
    if (folder.isEmpty())
        return false;
    // The names are appended straight to the folder here, so it must end with a slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    TfrmSelectFiles dialog(TaxFileNames(folder, prefix), parent);
    dialog.setProperty("helpContext", helpContext);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const QString& name : dialog.checkedNames())
        files << folder + name;
    if (files.isEmpty())
        return false;
    // The folder is remembered only after a completed choice. Failing to save it is logged and
    // does not spoil the selection.
    if (!ini.writeString(u"APP", u"LastDir", folder))
        WriteLog(QStringLiteral("Cannot write ") + ini.fileName());
    return true;
}

QString OwnTaxFilePrefix(TVetlanState& state)
{
    return TerritoryPrefix(GetParameter(state.ctx, QStringLiteral("OKTMO_CODE")).toString(),
                           state.login.MunicipalityLevel);
}

bool SelectOwnTaxFiles(TVetlanState& state, QStringList& files, int helpContext, QWidget* parent)
{
    return SelectTaxFiles(state.ctx, OwnTaxFilePrefix(state), files, helpContext, parent);
}

bool RefuseArchives(QStringList& files, QWidget* parent)
{
    // One archive is enough to drop the whole selection, ordinary files included. Note the sense
    // of the result: true means refused.
    if (std::none_of(files.cbegin(), files.cend(), [](const QString& path) { return IsArchiveName(path); }))
        return false;
    const QString crLf = QStringLiteral("\r\n");
    QMessageBox::warning(parent, QStringLiteral("Внимание"),
                         QStringLiteral("Среди выбранных файлов имеются архивные файлы.") + crLf +
                             QStringLiteral("Для загрузки ИР необходимо сначала распаковать архивы, "
                                            "содержащие данные ИР.") +
                             crLf + QStringLiteral("Загрузка данных файлов невозможна."));
    files.clear();
    return true;
}

TRepeatAnswer AskRepeatQuestion(QWidget* parent, const QString& text)
{
    switch (QMessageBox::warning(parent, QStringLiteral("Внимание"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll |
                                     QMessageBox::YesToAll,
                                 QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return TRepeatAnswer::Yes;
    case QMessageBox::NoToAll:
        return TRepeatAnswer::NoToAll;
    case QMessageBox::YesToAll:
        return TRepeatAnswer::YesToAll;
    // Any result other than the three above counts as No, the answer that repeats nothing.
    default:
        return TRepeatAnswer::No;
    }
}

bool ChoosePeriodFiles(TDbContext& ctx, const QString& prefix, TPeriodFiles& choice, QWidget* parent)
{
    choice = {};
    if (!SelectTaxFiles(ctx, prefix, choice.Files, 40, parent) || choice.Files.isEmpty())
        return false;
    // The date is looked up by folder and prefix: the first matching file there that gives one
    // decides. When none does, the text is empty, the parsed date is invalid and the choice fails.
    choice.StateDate = QDate::fromString(
        GetTaxFilesStateDate(QFileInfo(choice.Files.front()).absolutePath() + QLatin1Char('/'), prefix),
        QStringLiteral("dd.MM.yyyy"));
    if (!choice.StateDate.isValid())
        return false;
    // A state date of 15.04.2024 gives the period 3.2024. If the user then declines, the choice
    // stays filled in, so callers must go by the return value.
    const TPeriod period = PeriodOfStateDate(choice.StateDate);
    choice.Year = period.year;
    choice.Month = period.month;
    return AskYesNo(QStringLiteral("Данные будут загружены за отчётный период  %1.%2\rЗагрузить")
                        .arg(period.month)
                        .arg(period.year),
                    QStringLiteral("Предупреждение"));
}
