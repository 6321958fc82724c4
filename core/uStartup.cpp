/*
 * Turns start-up inputs into decisions, log text and the first run's changes to the database.
 * ConnectionLogEntries only formats the facts it is given, while LogConnection gathers them from
 * the open database and the system and writes the result. FirstRunCleanup works through an open
 * connection and marks itself done in the ini file as its last step, so a run that throws earlier
 * is tried again at the next call.
 */
#include "core/uStartup.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_System.h"
#include "platform/text/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace {

const QString kSysdba = QStringLiteral("SYSDBA");

QString chars(const QString& text, int from, int count) // positions from 1
{
    // QString counts from 0: chars("46 610 000", 4, 2) is mid(3, 2), which gives "61".
    return text.mid(from - 1, count);
}

QString kbytes(std::uint64_t bytes)
{
    return QLocale::system().toString(static_cast<qulonglong>(bytes / 1024)) + QStringLiteral(" Kbytes");
}

// "100 − available div (total div 100)", with a zero divisor giving 0 %.
std::uint64_t loadPercent(std::uint64_t available, std::uint64_t total)
{
    // Dividing the total first loses its remainder but cannot overflow: 50 available of 200 gives
    // 200 / 100 = 2, then 50 / 2 = 25 and a load of 75.
    const std::uint64_t hundredth = total / 100;
    if (hundredth == 0)
        return 0;
    const std::uint64_t free = available / hundredth;
    // The rounded-down divisor can bring free above 100: 199 of 199 gives 199 / 1. The check keeps
    // the unsigned subtraction from wrapping.
    return free >= 100 ? 0 : 100 - free;
}

std::uint64_t sharePercent(std::uint64_t part, std::uint64_t total)
{
    const std::uint64_t hundredth = total / 100;
    return hundredth == 0 ? 0 : part / hundredth;
}

} // namespace

QString ResolveDatabasePath(const QString& path)
{
    // At least two characters must stand before the colon, so "C:\db\a.fdb" stays a local path,
    // while "srv:/db/a.fdb" and, with a port, "srv/3050:/db/a.fdb" count as a server's.
    static const QRegularExpression server(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    if (server.match(path).hasMatch())
        return path;
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(local).absoluteFilePath();
}

int TerritoryLevel(const QString& code)
{
    if (code.size() == 2)
        return 0;
    if (code.right(3) != QLatin1String("000"))
        return 2;
    // Positions count the space after the region: in "46 610 000" c4 is "6" and c45 is "61".
    const QString c4 = chars(code, 4, 1), c45 = chars(code, 4, 2);
    if (c4 == QLatin1String("5") || c4 == QLatin1String("7"))
        return 2;
    // The spaces in the lists keep a two-digit c45 from matching across two numbers. 85 gives 2
    // here, while 81 passes on and gives 1 below.
    if (QStringLiteral("83 84 85 86 87 88 89").contains(c45) ||
        QStringLiteral("93 94 95 96 97 98 99").contains(c45))
        return 2;
    if (c4 == QLatin1String("6") || QStringLiteral("81 82").contains(c45) ||
        QStringLiteral("91 92").contains(c45))
        return 1;
    return 0;
}

void TrimLogFile(const QString& fileName)
{
    const qint64 size = GetFileSizeSafe(fileName);
    if (size <= 1048576)
        return;
    QFile log(fileName);
    // The copy lies in the log's own folder, so the rename at the end stays within one volume.
    const QString tmpName = QFileInfo(fileName).absolutePath() + QStringLiteral("/tmp.log");
    QFile tmp(tmpName);
    if (!log.open(QIODevice::ReadOnly) || !tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // A log of 2000000 bytes is copied from byte 1000000 on, so the first line kept may be cut in
    // its middle.
    log.seek(qRound64(size * 0.5));
    while (!log.atEnd()) {
        const QByteArray block = log.read(65536);
        if (tmp.write(block) != block.size())
            return; // the log stays whole when its copy cannot be written
    }
    // Both files are closed before the swap, since Windows does not normally delete or rename an
    // open file. QFile::rename does not replace an existing file, so the old log has to go first.
    tmp.close();
    log.close();
    QFile::remove(fileName);
    QFile::rename(tmpName, fileName);
}

QStringList CurrentFormatSettings()
{
    const QLocale locale = QLocale::system();
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString dateSeparator;
    // The first character that is no letter is taken as the separator: "dd.MM.yyyy" gives ".".
    for (QChar c : shortFormat) {
        if (!c.isLetter()) {
            dateSeparator = c;
            break;
        }
    }
    return {QStringLiteral("DecimalSeparator=") + locale.decimalPoint(),
            QStringLiteral("DateSeparator=") + dateSeparator,
            QStringLiteral("ShortDateFormat=") + shortFormat,
            QStringLiteral("LongDateFormat=") + locale.dateFormat(QLocale::LongFormat),
            QStringLiteral("ThousandSeparator=") + locale.groupSeparator()};
}

bool ExceptionIsShown(const QString& senderClass, const QString& message)
{
    // Only the Latin letters are upper-cased, as the rules are written.
    QString upper = message;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    // These three errors are held back only when a grid is the sender; from another class they are
    // shown. The list index error below is held back whatever the sender.
    if (senderClass.toUpper() == QLatin1String("TDBGRIDEH") &&
        (upper.contains(QLatin1String("CANVAS DOES NOT ALLOW DRAWING")) ||
         upper.contains(QLatin1String("GRID INDEX OUT OF RANGE")) ||
         upper.contains(QLatin1String("ACCESS VIOLATION AT ADDRESS"))))
        return false;
    return !upper.contains(QLatin1String("LIST INDEX OUT OF BOUNDS"));
}

QStringList ConnectionLogEntries(const TConnectionFacts& f)
{
    const os::MemoryStatus& m = f.memory;
    // An available size above the total would wrap the unsigned difference, so it gives 0.
    const std::uint64_t usedVirtual =
        m.totalVirtual > m.availableVirtual ? m.totalVirtual - m.availableVirtual : 0;
    const std::pair<const char*, QString> items[] = {
        {"Physical memory: ", kbytes(m.totalPhysical)},
        {"Free physical memory: ", kbytes(m.availablePhysical)},
        {"RAM load: ", QString::number(loadPercent(m.availablePhysical, m.totalPhysical)) + QLatin1Char('%')},
        {"Maximum size of paging file: ", kbytes(m.totalPaging)},
        {"Available in paging file: ", kbytes(m.availablePaging)},
        {"Paging file load: ",
         QString::number(loadPercent(m.availablePaging, m.totalPaging)) + QLatin1Char('%')},
        {"Virtual address space: ", kbytes(m.totalVirtual)},
        {"Free in address space: ", kbytes(m.availableVirtual)},
        {"Used address space: ", kbytes(usedVirtual)},
        {"Available address space: ", kbytes(m.heapReserved)},
        {"Uncommitted portion: ", kbytes(m.heapUncommitted)},
        {"Committed portion: ", kbytes(m.heapCommitted)},
        {"Free portion: ", kbytes(m.heapFree)},
        {"Allocated portion: ", kbytes(m.heapAllocated)},
        {"Address space load: ",
         QString::number(sharePercent(m.heapAllocated, m.heapReserved)) + QLatin1Char('%')},
        {"Total small free blocks: ", kbytes(m.heapSmallFree)},
        {"Total big free blocks: ", kbytes(m.heapBigFree)},
        {"Other unused blocks: ", kbytes(m.heapUnused)},
        {"Total overhead: ", kbytes(m.heapOverhead)},
    };
    // The memory figures go into one string with line breaks, so together they make a single log
    // entry, the fifth.
    QString memory = QStringLiteral("\tMemory load: ") +
                     QString::number(loadPercent(m.availablePhysical, m.totalPhysical)) + QLatin1Char('%');
    for (const auto& [label, value] : items)
        memory += QStringLiteral("\r\n\t\t\t") + QString::fromLatin1(label) + value;
    const fb::DatabaseInfo& d = f.database;
    return {QStringLiteral("Connection opened. Username: ") + f.userName + QStringLiteral(". Version: ") +
                f.version,
            QStringLiteral("DB: ") + f.databasePath,
            QStringLiteral("Firebird Version: %1  ODS: %2.%3  PageSize: %4  IsRemoteConnect: %5")
                .arg(d.serverVersion)
                .arg(d.odsMajor)
                .arg(d.odsMinor)
                .arg(d.pageSize)
                .arg(d.remote ? QStringLiteral("YES") : QStringLiteral("NO")),
            QStringLiteral("Windows version: ") + f.osName + QStringLiteral(". File system: ") +
                f.fileSystem + QLatin1Char('.'),
            memory};
}

TCleanupResult FirstRunCleanup(TDbContext& ctx, text::IniFile& ini)
{
    // A missing key reads as 1 and skips the clean-up.
    if (ini.readInteger(u"DB", u"Cleared", 1) != 0)
        return TCleanupResult::NotNeeded;
    const QString region = ini.readString(u"DB", u"Region");
    const QString code = region.left(2);
    // isDigit() also accepts digits of other scripts, hence the limit of 127.
    if (code.size() != 2 || !code.at(0).isDigit() || !code.at(1).isDigit() || code.at(0).unicode() > 127 ||
        code.at(1).unicode() > 127) {
        // A pattern from anything but a region code would wipe the territory books.
        WriteLog(
            QStringLiteral("First-run clean-up skipped: [DB] Region \"%1\" does not begin with a two-digit "
                           "region code")
                .arg(region));
        return TCleanupResult::BadRegion;
    }
    // The full Region text is stored before the ini value is cut down to the code: "46 Name"
    // leaves "46 Name" in REGION_NAME and "46" in REGION_CODE.
    SetParameter(ctx, QStringLiteral("REGION_NAME"), QStringLiteral("Наименование текущего региона"),
                 QStringLiteral("string"), region);
    SetParameter(ctx, QStringLiteral("REGION_CODE"), QStringLiteral("Код текущего региона"),
                 QStringLiteral("string"), code);
    const TParamValues pattern{code + QLatin1Char('%')};
    ExecNamedQueryOnce(ctx, QStringLiteral("ClearOKATO_OKTMO"), pattern);
    ExecNamedQueryOnce(ctx, QStringLiteral("ClearOKTMO"), pattern);
    // Only the exact user name SYSDBA runs these two; other users skip them and the result is
    // still Done.
    if (ctx.fibdbVetlan.userName() == kSysdba) {
        ExecNamedQueryOnce(ctx, QStringLiteral("AlterOkatoIndexInactive"), {});
        ExecNamedQueryOnce(ctx, QStringLiteral("AlterOkatoIndexActive"), {});
    }
    // Reached only when no query threw. Cleared is written after Region, and a failed Region write
    // leaves it untouched.
    if (!ini.writeString(u"DB", u"Region", code) || !ini.writeInteger(u"DB", u"Cleared", 1))
        throw EVetlan(QStringLiteral("Не удалось записать файл ") + ini.fileName());
    return TCleanupResult::Done;
}

void LogConnection(fb::Database& db)
{
    TConnectionFacts facts;
    facts.userName = db.userName();
    facts.version = GetAppVersion();
    // A local name is made absolute, so the entry can be read without knowing the current folder.
    facts.databasePath = db.isRemote() ? db.databaseName() : QFileInfo(db.databaseName()).absoluteFilePath();
    facts.database = db.info();
    facts.osName = GetWindowsVersionName();
    facts.fileSystem = GetFileSystemName(AppPath());
    facts.memory = os::readMemoryStatus();
    for (const QString& entry : ConnectionLogEntries(facts))
        WriteLog(entry);
}
