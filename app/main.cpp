#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Scripts.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Error.h"
#include "platform/text/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QStatusBar>

#include <array>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветлан"));
    // The embedded engine needs a lock folder the user can write.
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
        const QString lock = AppPath() + QStringLiteral("fblock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }

    TDbContext ctx;
    std::array<fb::DataSet, 9> referenceSets;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ветлан"));
    window.setCentralWidget(new QMdiArea(&window));
    auto* region = new QLabel(&window);
    window.statusBar()->addWidget(region, 1);
    try {
        const text::IniFile ini(AppPath() + QStringLiteral("DB.ini"));
        const QString path = ini.readString(u"DB", u"Path", QStringLiteral("DB\\Vetlan.fdb"))
                                 .replace(QLatin1Char('\\'), QLatin1Char('/'));
        ctx.fibdbVetlan.connect({path, QStringLiteral("SYSDBA"), QStringLiteral("embedded"), {}});
        const bool ddl = UpdateDatabaseDdl(ctx);
        const bool dml = UpdateDatabaseDml(ctx);
        if (ddl || dml) {
            ctx.fibdbVetlan.disconnect();
            ctx.fibdbVetlan.connect({path, QStringLiteral("SYSDBA"), QStringLiteral("embedded"), {}});
        }
        const char* names[] = {"NhiKBK",
                               "NhiOKVED",
                               "NhiOKTMO",
                               "NhiTaxPayerCategories",
                               "NhiTaxBenefitPayerCategories",
                               "NhiTaxPayerStatuses",
                               "NhiPercents",
                               "NhiColumns",
                               "NhiTaxTypes"};
        for (std::size_t i = 0; i < referenceSets.size(); ++i)
            OpenNamedDataSet(ctx, referenceSets[i], QString::fromLatin1(names[i]), {});
        region->setText(QStringLiteral("%1 (КБК: %2)")
                            .arg(ctx.fibdbVetlan.databaseName())
                            .arg(referenceSets[0].recordCount()));
    } catch (const fb::Error& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), e.text());
        return 1;
    } catch (const EVetlan& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), e.message());
        return 1;
    }
    window.showMaximized();
    return app.exec();
}
