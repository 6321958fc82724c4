#include "app/uMainMenu.h"
#include "core/uAdditionalSvods.h"
#include "core/uCommonProcs_Export.h"
#include "core/uCommonProcs_Files.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Database.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/TerminationSignals.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    // The embedded engine's restore asks for the next volume of a cut backup file on the standard
    // input; from a terminal it would wait there for ever.
    if (!std::freopen("/dev/null", "r", stdin))
        std::perror("/dev/null");
    TVetlanApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветлан"));

    os::SingleInstance instance(QStringLiteral("{42EDDA4C-B4C9-46C4-2025-4D892889C19B}"));
    if (!instance.tryBecomePrimary())
        return 0;

    QTranslator qtTexts; // Russian texts of the standard buttons
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    fb::useLockFolderIfUnset(AppPath() + QStringLiteral("fblock"));
    RemoveOldExports();

    TVetlanState state;
    TfrmVetlanMain window(state);
    // From here a logout or a kill closes the program as its window's close button does.
    os::TerminationSignals termination([&window](int) { window.CloseForSystem(); });
    window.BindMenu(MainMenuRows(state));
    state.buildAdditionalSvodsMenu = [&state](QMainWindow& main) {
        BuildAdditionalSvodsMenu(state, main);
    };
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
    return app.exec();
}
