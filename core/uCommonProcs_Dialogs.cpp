#include "core/uCommonProcs_Dialogs.h"

#include "core/uCommonProcs_Log.h"

#include <cstdio>

namespace {

TDialogWindows& windows()
{
    static TDialogWindows w;
    return w;
}

void toConsole(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void SetDialogWindows(TDialogWindows w)
{
    windows() = std::move(w);
}

void ShowMessageBox(const QString& text, const QString& caption)
{
    if (windows().message)
        return windows().message(text, caption);
    toConsole(caption + QStringLiteral(": ") + text);
    WriteLog(text);
}

bool AskYesNo(const QString& question, const QString& caption)
{
    if (windows().question)
        return windows().question(question, caption);
    const QString asked = question + QStringLiteral("? Нет");
    toConsole(caption + QStringLiteral(": ") + asked);
    WriteLog(asked);
    return false;
}

void ShowErrorText(const QString& text)
{
    if (windows().error)
        return windows().error(text);
    toConsole(text);
    WriteLog(text);
}
