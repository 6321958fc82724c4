/*
 * Keeps exceptions from leaving event handlers: notify wraps the delivery of events, and
 * HandleException serves code that catches for itself. Both lead to reportException, which gives
 * the class name and message to onException when that is set and otherwise writes them to the log.
 */
#include "core/uVetlanApplication.h"

#include "core/EVetlan.h"
#include "core/uActionLog.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanIcon.h"
#include "platform/fb/Error.h"

#include <QHelpEvent>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace {

// Hints show after 500 ms and stay 8 seconds.
class HintStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TVetlanApplication::TVetlanApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The QApplication base is already built here, as styles and pixmaps need; it takes ownership
    // of the style.
    setStyle(new HintStyle);
    // Every window's frame, the MDI children's and the dialogs' included, takes the application's.
    setWindowIcon(VetlanIcon());
    InstallDialogWindows();
    InstallActionLog();
}

bool TVetlanApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        if (event->type() == QEvent::ToolTip) {
            auto* widget = qobject_cast<QWidget*>(receiver);
            if (widget && !widget->toolTip().isEmpty()) {
                auto* help = static_cast<QHelpEvent*>(event);
                // The tip is shown here because showText accepts the time on screen; returning
                // true keeps the event from reaching the widget as well.
                QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, 8000);
                return true;
            }
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportException(QString::fromLatin1(receiver ? receiver->metaObject()->className() : "QObject"), e);
    } catch (...) {
        reportException(QString::fromLatin1(receiver ? receiver->metaObject()->className() : "QObject"),
                        std::runtime_error("Unknown error"));
    }
    // Reached only after an exception; the event then counts as not handled.
    return false;
}

void TVetlanApplication::reportException(const QString& senderClass, const std::exception& e)
{
    const QString message = ErrorMessage(e);
    if (onException)
        onException(senderClass, message);
    else
        WriteLog(QStringLiteral("Sender: ") + senderClass + QStringLiteral("; Error: ") + message);
}

void HandleException(const QObject* sender, const std::exception& e)
{
    const QString senderClass = QString::fromLatin1(sender ? sender->metaObject()->className() : "QObject");
    // Without a TVetlanApplication, under a plain QApplication for instance, the cast gives null
    // and the error goes to the log.
    if (auto* app = dynamic_cast<TVetlanApplication*>(QCoreApplication::instance()))
        app->reportException(senderClass, e);
    else
        WriteLog(QStringLiteral("Sender: ") + senderClass + QStringLiteral("; Error: ") + ErrorMessage(e));
}
