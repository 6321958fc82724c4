#include "core/uActionLog.h"

#include "core/uCommonProcs_Log.h"

#include <QAction>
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
        // A form makes its actions, as its own children, before it is polished.
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            for (QAction* action : watched->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
                if (!action->objectName().isEmpty())
                    connect(action, &QAction::triggered, this, [action] {
                        const QObject* owner = action->parent();
                        const QString form = owner->objectName().isEmpty()
                                                 ? QString::fromLatin1(owner->metaObject()->className())
                                                 : owner->objectName();
                        WriteLog(QStringLiteral("Executing action ") + action->objectName() +
                                 QStringLiteral(" on form ") + form);
                    });
        return false;
    }
};

} // namespace

QObject* InstallActionLog()
{
    auto* log = new TActionLog(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(log);
    return log;
}
