#include "core/uActionLog.h"

#include "core/uCommonProcs_Log.h"

#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

class TActionLog : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // An action put on a menu or a toolbar is hooked there: a form does so before it connects its own
        // handlers, so the line comes before what the action does (a modal dialog's included). The polish
        // catches a form's actions that are on no widget.
        if (event->type() == QEvent::ActionAdded)
            hook(static_cast<QActionEvent*>(event)->action());
        else if (event->type() == QEvent::Polish && watched->isWidgetType())
            for (QAction* action : watched->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
                hook(action);
        return false;
    }

private:
    void hook(QAction* action)
    {
        if (!action->objectName().isEmpty())
            connect(action, &QAction::triggered, this, &TActionLog::logTriggered, Qt::UniqueConnection);
    }

    void logTriggered()
    {
        const auto* action = qobject_cast<const QAction*>(sender());
        const QObject* owner = action ? action->parent() : nullptr;
        if (!owner)
            return;
        const QString form = owner->objectName().isEmpty()
                                 ? QString::fromLatin1(owner->metaObject()->className())
                                 : owner->objectName();
        WriteLog(QStringLiteral("Executing action ") + action->objectName() + QStringLiteral(" on form ") +
                 form);
    }
};

} // namespace

QObject* InstallActionLog()
{
    auto* log = new TActionLog(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(log);
    return log;
}
