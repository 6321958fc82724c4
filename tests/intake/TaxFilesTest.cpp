/*
 * Checks how tax files are picked from a folder and how a state date is worked out from a file's
 * name and its ИДФАЙЛ value. The date rule is tested first on plain strings, then through a folder
 * where the first file has an unreadable date. Name filtering by territory and the selection
 * dialog are tested on their own. Files are written in CP1251 to temporary folders, so the tests
 * leave nothing behind in the source tree.
 */
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/ufrmSelectFiles.h"
#include "platform/text/Cp1251.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns void because ASSERT_TRUE leaves its function with a plain return.
void writeCp1251(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text::toCp1251(text));
}

} // namespace

TEST(PeriodRuleTest, TheNameDecidesTheMonthAndTheDayIsAlwaysReal)
{
    // The name gives month and year as MMYY, and the state date belongs in the month after it. The
    // id gives the date as yyyyMMdd after the "*", and further digits are ignored. For 0224 and
    // 20240415 the month becomes March and the day stays 15, giving 15.03.2024 and a warning. A
    // day the month lacks drops to its last one: 30 becomes 29.02.2024 in a leap year and
    // 28.02.2023 otherwise. December rolls over, so 1224 leads to January 2025.
    struct Case
    {
        const char* nameMonthYear;
        const char* idFile;
        const char* stateDate;
        bool warned;
    };
    const Case cases[] = {
        {"0224", "7701**20240301123", "01.03.2024", false},
        {"1224", "A*20250110", "10.01.2025", false},
        {"0224", "*20240415", "15.03.2024", true},
        {"0324", "*20240531", "30.04.2024", true}, // 31.04 does not exist
        {"0124", "*20240330", "29.02.2024", true},
        {"0123", "*20230330", "28.02.2023", true},
        {"0224", "20240301", "01.03.2024", false}, // no "*": the whole value
        {"1224", "*20241210", "10.01.2025", true},
    };
    for (const Case& c : cases) {
        const TStateDate s = StateDateOf(QString::fromLatin1(c.nameMonthYear), QString::fromLatin1(c.idFile));
        EXPECT_EQ(s.date.toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(c.stateDate))
            << c.idFile;
        EXPECT_EQ(!s.warning.isEmpty(), c.warned) << c.idFile;
    }
    // The second date in the message joins the day from inside the file with the month from the
    // name: 15 and 0224 give 15.02.2024.
    const TStateDate off = StateDateOf(QStringLiteral("0224"), QStringLiteral("*20240415"));
    EXPECT_EQ(off.warning,
              QStringLiteral("Даты внутри файла и в названии файла не коррелируют:\n\rДата внутри файла "
                             "15.04.2024\n\rДата в названии файла 15.02.2024ВНИМАНИЕ. Отчетный период "
                             "будет переопределен на 02.2024"));
    // Letters in place of the month can't be mended from the name, so this is an error and not a
    // warning.
    EXPECT_THROW(StateDateOf(QStringLiteral("0224"), QStringLiteral("*2024AB01")), EVetlan);

    // The way back from a state date to its period is one month earlier, and January falls to
    // December of the year before.
    for (const auto& [date, year, month] :
         {std::tuple{QDate(2025, 1, 10), 2024, 12}, std::tuple{QDate(2024, 3, 1), 2024, 2}}) {
        const TPeriod p = PeriodOfStateDate(date);
        EXPECT_EQ(p.year, year);
        EXPECT_EQ(p.month, month);
    }
}

TEST(FileSelectionTest, NamesOfTheTerritoryInAnyCase)
{
    QTemporaryDir dir;
    // The first two names fit, in either case. The next two have one digit too few and one too
    // many, the fifth belongs to territory 47, and the last has the wrong start. 46604101 also
    // lies within 46, so it is found by both prefixes below.
    for (const char* name :
         {"TAX0000467010000224001.txt", "tax0000467020000224001.TXT", "TAX000046701000022400.txt",
          "TAX00004670100002240011.txt", "TAX0000477010000224001.txt", "TAX0000466041010224001.txt",
          "OTHER00467010000224001.txt"})
        writeCp1251(dir.filePath(QString::fromLatin1(name)), QStringLiteral("x"));
    // The name fits the pattern, so the entry can be left out just for being a folder.
    QDir().mkpath(dir.filePath(QStringLiteral("TAX0000467030000224001.txt"))); // a folder
    EXPECT_EQ(TaxFileNames(dir.path(), QStringLiteral("46")),
              (QStringList{"TAX0000466041010224001.txt", "TAX0000467010000224001.txt",
                           "tax0000467020000224001.TXT"}));
    EXPECT_EQ(TaxFileNames(dir.path(), QStringLiteral("46604")), QStringList{"TAX0000466041010224001.txt"});

    // Blanks are dropped first, then levels 0, 1 and 2 keep 2, 5 and 8 digits.
    EXPECT_EQ(TerritoryPrefix(QStringLiteral("46 604 101"), 0), QStringLiteral("46"));
    EXPECT_EQ(TerritoryPrefix(QStringLiteral("46 604 101"), 1), QStringLiteral("46604"));
    EXPECT_EQ(TerritoryPrefix(QStringLiteral("46 604 101"), 2), QStringLiteral("46604101"));
    EXPECT_TRUE(IsArchiveName(QStringLiteral("TAX0000467010000224001.ZIP.txt")));
    EXPECT_FALSE(IsArchiveName(QStringLiteral("TAX0000467010000224001.txt")));
}

TEST(FileSelectionTest, StateDateOfAFolderComesFromTheFirstReadableFile)
{
    QTemporaryDir dir;
    SetLogFileName(dir.filePath(QStringLiteral("Log.log")));
    // This name sorts before the other one, so its bad date is met first and the search has to go
    // on past the failure.
    writeCp1251(dir.filePath(QStringLiteral("TAX0000467010000224001.txt")),
                QStringLiteral("ИДФАЙЛ:*2024XX01\r\n@@@\r\n"));
    // The id is on the second line, with a lower-case key, a blank after the colon and bare "\n"
    // ends. Its April date against 0224 in the name gives 15.03.2024.
    writeCp1251(dir.filePath(QStringLiteral("TAX0000467020000224001.txt")),
                QStringLiteral("ВЕРСПРОГ:1\nидфайл: 7701*20240415\n@@@\n"));
    MessageBoxAnswerer answer(QMessageBox::Ok);
    EXPECT_EQ(GetTaxFilesStateDate(dir.path() + QLatin1Char('/'), QStringLiteral("46")),
              QStringLiteral("15.03.2024"));
    ASSERT_EQ(answer.captions, QStringList{QStringLiteral("Сообщение")});
    // The failure of the first file shows in the log, while the caller still gets a date.
    EXPECT_TRUE(ReadCp1251File(LogFileName())
                    .contains(QStringLiteral("Во время получения даты файла произошла ошибка: ")));
    // A folder that doesn't exist gives an empty string and no exception.
    EXPECT_EQ(GetTaxFilesStateDate(dir.path() + QStringLiteral("/none/"), QStringLiteral("46")), QString());
    SetLogFileName({});
}

TEST(SelectFilesTest, SelectAllSetsEveryItem)
{
    TfrmSelectFiles dialog(
        {QStringLiteral("TAX0000467010000224001.txt"), QStringLiteral("TAX0000467020000224001.txt")});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор файлов"));
    EXPECT_EQ(dialog.checkedNames().size(), 2);
    SaveScreenshot(dialog, QStringLiteral("vetlan-selectfiles.png"));
    auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("chkbSelectAll"));
    // The items start out checked, so the first click clears them and the second sets them again,
    // with the names in their original order.
    all->click();
    EXPECT_TRUE(dialog.checkedNames().isEmpty());
    all->click();
    EXPECT_EQ(dialog.checkedNames(),
              (QStringList{"TAX0000467010000224001.txt", "TAX0000467020000224001.txt"}));
}
