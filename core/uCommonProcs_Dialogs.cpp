/*
 * Sends each box to the function a windowed program installed, or else to the standard error and
 * the log. Every kind is checked separately, so one left unset falls back on its own. The
 * functions sit in one object without a lock, so they have to be set before other threads ask.
 */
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

namespace {

void showBox(const QString& text, const QString& caption, bool information)
{
    if (windows().message)
        return windows().message(text, caption, information);
    toConsole(caption + QStringLiteral(": ") + text);
    WriteLog(text);
}

// A question without windows: written out with its answer, No.
bool answeredNo(const QString& asked, const QString& caption)
{
    const QString answered = asked + QStringLiteral(" Нет");
    toConsole(caption + QStringLiteral(": ") + answered);
    WriteLog(answered);
    return false;
}

} // namespace

void ShowMessageBox(const QString& text, const QString& caption)
{
    showBox(text, caption, false);
}

void ShowInformationBox(const QString& text, const QString& caption)
{
    showBox(text, caption, true);
}

bool AskYesNo(const QString& question, const QString& caption)
{
    if (windows().question)
        return windows().question(question, caption);
    // The question mark is added only on this path, because the installed function appends its
    // own; adding it earlier would show two.
    return answeredNo(question + QLatin1Char('?'), caption);
}

bool AskConfirmation(const QString& text, const QString& caption)
{
    if (windows().confirmation)
        return windows().confirmation(text, caption);
    return answeredNo(text, caption);
}

void ShowErrorText(const QString& text)
{
    if (windows().error)
        return windows().error(text);
    toConsole(text);
    WriteLog(text);
}
