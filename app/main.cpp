#include "core/uCommonProcs_Files.h"
#include "core/uVetlanApplication.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uOktmoRecoding.h"
#include "intake/ufrmControlProgress.h"
#include "platform/fb/Database.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/TerminationSignals.h"

#include <QAction>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The check of tax files, with the ОКТМО recoding of one run around it.
void bindIntake(TfrmVetlanMain& window)
{
    QAction* control = window.menuAction(QStringLiteral("actControlFiles"));
    control->setEnabled(true);
    QObject::connect(control, &QAction::triggered, &window, [&window] {
        TOktmoRecodingTable recoding;
        LoadOktmoRecoding(window.ctx, recoding);
        TfrmControlProgress dialog(window.ctx, recoding, &window);
        dialog.exec();
        LogOktmoRecoding(recoding);
    });
}

} // namespace

int main(int argc, char** argv)
{
    TVetlanApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветлан"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ветлан"));

    os::SingleInstance instance(QStringLiteral("{42EDDA4C-B4C9-46C4-2025-4D892889C19B}"));
    if (!instance.tryBecomePrimary())
        return 0;

    QTranslator qtTexts; // Russian texts of the standard buttons
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    fb::useLockFolderIfUnset(AppPath() + QStringLiteral("fblock"));

    TfrmVetlanMain window;
    app.onException = [&window](const QString& sender, const QString& message) {
        window.aeEventsException(sender, message);
    };
    QObject::connect(&instance, &os::SingleInstance::activationRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.raise();
        window.activateWindow();
    });
    if (!window.FormCreate())
        return 0;
    bindIntake(window);
    os::TerminationSignals termination([&window] { window.close(); });
    return app.exec();
}
