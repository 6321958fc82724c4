/*
 * Refreshes a book's list around its update script: the file is read once beforehand just to raise
 * its error, which is rethrown after the refresh, and the script's report is shown last.
 */
#include "refbooks/uNhiScripts.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Scripts.h"
#include "core/uDbContext.h"

void RefreshWithBookScript(TDbContext& ctx, const QString& fileName, const std::function<void()>& refresh)
{
    const QString path = ResolvePathNoCase(ctx.queryDir() + fileName);
    try {
        (void)ReadTextFile(path); // the file error, in the words the program always uses
    } catch (const EVetlan&) {
        refresh();
        throw;
    }
    QStringList report;
    (void)RunScriptFile(ctx, path, false, &report);
    refresh();
    if (!report.isEmpty())
        ShowMessageBox(report.join(QLatin1Char('\n')), QStringLiteral("Сообщение"));
}
