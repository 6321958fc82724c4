// Creates a fresh database from the schema beside the program: vetlan-createdb [--demo] <file>
#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCreateDatabase.h"
#include "platform/fb/Database.h"
#include "platform/fb/Error.h"
#include "platform/text/IniFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fb::useLockFolderIfUnset(AppPath() + QStringLiteral("fblock"));
    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vetlan-createdb [--demo] <database file>\n");
        return 2;
    }
    try {
        CreateVetlanDatabase(args.front(), AppPath() + QStringLiteral("db"), demo);
    } catch (const fb::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    } catch (const EVetlan& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    // A demo installation starts as on a first run: the region is cleaned up once.
    if (demo) {
        text::IniFile ini(AppPath() + QStringLiteral("DB.ini"));
        if (!ini.valueExists(u"DB", u"Path") &&
            !(ini.writeString(u"DB", u"Path", QStringLiteral("DB\\Vetlan.fdb")) &&
              ini.writeString(u"DB", u"Region", QStringLiteral("65 Зареченская область")) &&
              ini.writeInteger(u"DB", u"Cleared", 0)))
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(ini.fileName()));
    }
    std::printf("Created %s\n", qPrintable(args.front()));
    return 0;
}
