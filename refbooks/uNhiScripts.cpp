#include "refbooks/uNhiScripts.h"

#include "core/EVetlan.h"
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
    (void)RunScriptFile(ctx, path, false);
    refresh();
}
