#include "intake/uCommonProcs_TaxFileChoice.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/ufrmSelectFiles.h"
#include "platform/text/IniFile.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
bool SelectTaxFiles(TDbContext& ctx, const QString& prefix, QStringList& files, int helpContext,
                    QWidget* parent)
{
    files.clear();
    text::IniFile ini(ctx.appPath + QStringLiteral("DB.ini"));
    QString last = ini.readString(u"APP", u"LastDir");
    last.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString folder =
        QFileDialog::getExistingDirectory(parent, QStringLiteral("Выберите папку с файлами из ФНС"), last);
    if (folder.isEmpty())
        return false;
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
    if (!ini.writeString(u"APP", u"LastDir", folder))
        WriteLog(QStringLiteral("Cannot write ") + ini.fileName());
    return true;
}

bool ChoosePeriodFiles(TDbContext& ctx, const QString& prefix, TPeriodFiles& choice, QWidget* parent)
{
    choice = {};
    if (!SelectTaxFiles(ctx, prefix, choice.Files, 40, parent) || choice.Files.isEmpty())
        return false;
    choice.StateDate = QDate::fromString(
        GetTaxFilesStateDate(QFileInfo(choice.Files.front()).absolutePath() + QLatin1Char('/'), prefix),
        QStringLiteral("dd.MM.yyyy"));
    if (!choice.StateDate.isValid())
        return false;
    const TPeriod period = PeriodOfStateDate(choice.StateDate);
    choice.Year = period.year;
    choice.Month = period.month;
    return AskYesNo(QStringLiteral("Данные будут загружены за отчётный период  %1.%2\rЗагрузить")
                        .arg(period.month)
                        .arg(period.year),
                    QStringLiteral("Предупреждение"));
}
