/*
 * Exercises the lookup of a budget recipient by ОКАТО code, the loading of the ОКТМО recoding file
 * and the finding and deleting of resources, all against a test database. SetUp empties the tables
 * concerned, seeds two recipients with one link each and directs the log to a file; the tests then
 * judge the functions by table rows, cache size and log text. Resources are built by hand,
 * addResource giving the row and addContents what a load stores under it, and count as not loaded
 * until a test sets IS_LOADED. Within a test the steps build on each other, so their order
 * matters.
 */
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "intake/uCommonProcs_Okato.h"
#include "intake/uCommonProcs_OktmoRecoding.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uTaxRules.h"

class ResourcesTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        // Rows that carry a RESOURCE_ID go before RESOURCE_TBL and the links before the
        // recipients, an order that foreign keys would accept.
        for (const char* table : {"CONTENTS_TBL", "VETLAN_FILE_TBL", "DEB_URF_TBL", "DEB_FIF_TBL",
                                  "RESOURCE_TBL", "OKATO_OKTMO_TBL", "BUDGET_RECIPIENT_TBL"})
            execSql(QStringLiteral("delete from ") + QString::fromLatin1(table));
        execSql(QStringLiteral(
            "insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, NAME) values ('R1', '46 401 000', 'Первый')"));
        execSql(QStringLiteral(
            "insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, NAME) values ('R2', '46 999 000', 'Прочие')"));
        execSql(QStringLiteral(
            "insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE) values ('R1', '46 401 000 000')"));
        // R2's link 46 402 000 000 does not follow from its own code 46 999 000, so an R2 answer
        // for 46402000 can come from the link alone.
        execSql(QStringLiteral(
            "insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE) values ('R2', '46 402 000 000')"));
    }
    void TearDown() override { SetLogFileName({}); }

    QString log() { return ReadCp1251File(LogFileName()); }
    std::int64_t count(const QString& sql) { return queryValue(sql).toInt64(); }

    // A contents row of the resource; the unknown-code rows stand for the other keys.
    void addContents(const QString& resourceId)
    {
        const QString unknown(32, QLatin1Char('0'));
        execSql(
            QStringLiteral("insert into CONTENTS_TBL (RESOURCE_ID, OKVED_ID, KBK_ID, TAXPAYER_CATEGORY_ID, "
                           "BUDGET_RECIPIENT_ID, TAXPAYER_STATUS_ID) values (?, ?, ?, ?, 'R1', ?)"),
            {resourceId, unknown, unknown, unknown, unknown});
    }

    void addResource(const QString& id, int year, int month)
    {
        // The second value is the first day of the month after the period: 2024, 2 gives 1 March
        // 2024, and a December period rolls into January of the next year.
        InsertResource(
            ctx, {id, QDate(year, month, 1).addMonths(1), QDate::currentDate(), year, month, {}, {}, {}, {}});
    }
};

TEST_F(ResourcesTest, OkatoResolverTakesDigitsOnlyAndCachesWhatItFound)
{
    // One cache serves all the cases, so they run against what the earlier ones left in it.
    // 46402000 loses its trailing zeros and 46402 is then matched as a prefix, which finds R2's
    // 46402000000; 46402 itself has no zeros to lose and finds nothing.
    TOkatoCache cache(ctx);
    const std::pair<const char*, const char*> cases[] = {
        {"46401000000", "R1"}, // exact
        {"46402", ""},         // no trailing zeros to strip, no exact link
        {"46402000", "R2"},    // by its prefix 46402%
        {"46%", ""},           // wildcards are not digits
        {"4_401000000", ""},
        {"00000000000", ""}, // strips to nothing: never "%"
        {"40000000000", ""}, // strips to one digit
        {"", ""},
    };
    for (const auto& [code, id] : cases)
        EXPECT_EQ(GetBudgetRecipientByOkato(cache, QString::fromLatin1(code)), QString::fromLatin1(id))
            << code;
    // The prefix match linked the code, padded to 11 digits.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from OKATO_OKTMO_TBL where replace(OKATO_CODE, ' ', '') = "
                             "'46402000000' and BUDGET_RECIPIENT_ID = 'R2'")),
        1); // linked once, not twice
    // Two of the eight cases were found; the codes that led nowhere are not cached.
    EXPECT_EQ(cache.size(), 2);
    execSql(QStringLiteral("delete from OKATO_OKTMO_TBL"));
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46401000000")),
              QStringLiteral("R1")); // cached

    TOkatoCache full(ctx);
    // The cache is emptied on an add that finds more than 50 entries in it: 51 fit, the next one
    // clears them and stays alone.
    for (int i = 0; i < 51; ++i)
        full.add(QString::number(i), QStringLiteral("X"));
    EXPECT_EQ(full.size(), 51);
    full.add(QStringLiteral("new"), QStringLiteral("Y")); // the 52nd empties it first
    EXPECT_EQ(full.size(), 1);
}

// A recipient's own ОКАТО code joins the links at the run's first found code; a code linked by its prefix
// is found the same way after more than 50 other codes, and each link is written once.
TEST_F(ResourcesTest, OkatoLinksOfARunAreWrittenOnceAndHoldPastTheCachesSize)
{
    execSql(QStringLiteral("insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, NAME, OKATO_CODE) "
                           "values ('R3', '46 403 000', 'Третий', '46403000000')"));
    for (int i = 0; i < 60; ++i)
        execSql(
            QStringLiteral("insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE) values ('R1', ?)"),
            {QStringLiteral("465%1").arg(i, 8, 10, QLatin1Char('0'))});
    auto links = [this](const char* id, const char* code) {
        return count(QStringLiteral("select count(*) from OKATO_OKTMO_TBL where BUDGET_RECIPIENT_ID = '%1' "
                                    "and replace(OKATO_CODE, ' ', '') = '%2'")
                         .arg(QString::fromLatin1(id), QString::fromLatin1(code)));
    };
    TOkatoCache cache(ctx);
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46403000000")), QString()); // not linked yet
    // This found code makes the run link the recipients' own codes. The next line asks for R3
    // again and gets it, which also shows that the miss above was not cached.
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46401000000")), QStringLiteral("R1"));
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46403000000")), QStringLiteral("R3"));
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46402000")), QStringLiteral("R2"));
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("465%1").arg(i, 8, 10, QLatin1Char('0'))),
                  QStringLiteral("R1"));
    // More than 60 different codes were found, so a smaller size proves that the cache was emptied
    // and that the lookups below go back to the table.
    EXPECT_LT(cache.size(), 60); // emptied on the way
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46402000")), QStringLiteral("R2"));
    EXPECT_EQ(GetBudgetRecipientByOkato(cache, QStringLiteral("46401000000")), QStringLiteral("R1"));
    EXPECT_EQ(links("R3", "46403000000"), 1);
    EXPECT_EQ(links("R2", "46402000000"), 1); // its row with blanks is that link already
    EXPECT_EQ(links("R1", "46401000000"), 1);
    EXPECT_EQ(links("R1", "46500000007"), 1);
}

TEST_F(ResourcesTest, RecodingFileFillsTheTableAndLogsTheCounts)
{
    TOktmoRecodingTable recoding;
    EXPECT_FALSE(LoadOktmoRecoding(ctx, recoding));
    EXPECT_TRUE(log().contains(QStringLiteral("Файл перекодировки OLD_NEW.KOD не найден")));

    // An empty file is enough for the load to succeed: the default replacement comes from
    // REGION_CODE, 46 followed by 999000, not from the file.
    writeFile(QStringLiteral("OLD_NEW.KOD"), {});
    SetParameter(ctx, QStringLiteral("REGION_CODE"), QStringLiteral("Код"), QStringLiteral("string"),
                 QStringLiteral("46"));
    EXPECT_TRUE(LoadOktmoRecoding(ctx, recoding));
    EXPECT_EQ(recoding.DefaultReplacement, QByteArray("46999000")); // 46 999 000 is in the book
    SetParameter(ctx, QStringLiteral("REGION_CODE"), QStringLiteral("Код"), QStringLiteral("string"),
                 QStringLiteral("47"));
    EXPECT_TRUE(LoadOktmoRecoding(ctx, recoding));
    // The same object was filled with 46999000 before, so the load must clear the old default, not
    // just skip setting a new one.
    EXPECT_TRUE(recoding.DefaultReplacement.isEmpty());
    EXPECT_TRUE(
        log().contains(QStringLiteral("Кода ОКТМО 47999000 нет в справочнике ОКТМО. Автоматическая замена "
                                      "ненайденных кодов ОКТМО на 47999000 невозможна.")));

    // Line one has a blank between the codes instead of a tab and is refused. Line two is taken
    // with its blanks removed. The new code of line three, 46123000, is not in the book, so the
    // line is dropped. Line four is taken, and 2 records remain.
    writeFile(QStringLiteral("OLD_NEW.KOD"), QStringLiteral("46701000 46702000\r\n46 701 000\t46 401 000\r\n"
                                                            "46111000\t46123000\r\n"
                                                            "46 705 000 051\t46 999 000\r\n"));
    TOktmoRecodingTable table;
    EXPECT_TRUE(LoadOktmoRecoding(ctx, table));
    EXPECT_EQ(table.Table.size(), 2);
    EXPECT_EQ(table.Table.value("46701000"), QByteArray("46401000"));
    // An 11-digit old code is found as the load looks it up, by its first 8 digits.
    EXPECT_EQ(table.newCode(OktmoKey("46705000051")), QByteArray("46999000"));
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Нет символа табуляции")));
    EXPECT_TRUE(text.contains(QStringLiteral("46 701 000<=>46 401 000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Кода ОКТМО 46 123 000 нет в справочнике")));
    EXPECT_TRUE(text.contains(QStringLiteral("Полученная таблица перекодировки. Записей в таблице 2")));

    // The word follows the Russian plural: 2 and 22 take "раза", while 12, which also ends in 2,
    // takes "раз".
    const std::pair<int, const char*> words[] = {{1, "раз"},  {2, "раза"},  {5, "раз"},
                                                 {12, "раз"}, {22, "раза"}, {111, "раз"}};
    for (const auto& [n, word] : words) {
        TOktmoRecodingTable counted;
        counted.Table.insert("46701000", "46401000");
        for (int i = 0; i < n; ++i)
            counted.count("46701000");
        LogOktmoRecoding(counted);
        EXPECT_TRUE(log().contains(QStringLiteral("Поменяли ОКТМО 46701000 на 46401000 (%1 %2)")
                                       .arg(n)
                                       .arg(QString::fromUtf8(word))))
            << n;
    }
}

TEST_F(ResourcesTest, ResourcesAreFoundByPeriodAndDeletedWhole)
{
    // Added before RS1 for the same month, so a search that stopped at the first resource of the
    // period would miss RS1's contents.
    addResource(QStringLiteral("DEBTORS"), 2024, 2); // the debtor load's resource of the month, first
    addResource(QStringLiteral("RS1"), 2024, 2);
    EXPECT_FALSE(FindPeriodResource(ctx, QStringLiteral("CONTENTS_TBL"), 2024, 2)); // no contents yet
    addContents(QStringLiteral("RS1"));
    // The row holds the bare name, while the lookups below pass a path: the folder plays no part,
    // the name and the CRC do.
    execSql(QStringLiteral(
        "insert into VETLAN_FILE_TBL (RESOURCE_ID, NAME, CRC32) values ('RS1', 'TAX1.txt', 'CBF43926')"));
    EXPECT_TRUE(FindPeriodResource(ctx, QStringLiteral("CONTENTS_TBL"), 2024, 2));
    EXPECT_FALSE(FindPeriodResource(ctx, QStringLiteral("CONTENTS_TBL"), 2024, 3));
    // Linked to a resource whose load has not finished, the file is not loaded.
    EXPECT_TRUE(
        FindLoadedFileResource(ctx, QStringLiteral("/some/folder/TAX1.txt"), QStringLiteral("CBF43926"))
            .isEmpty());
    execSql(QStringLiteral("update RESOURCE_TBL set IS_LOADED = 1 where ID = 'RS1'"));
    EXPECT_EQ(
        FindLoadedFileResource(ctx, QStringLiteral("/some/folder/TAX1.txt"), QStringLiteral("CBF43926")),
        QStringLiteral("RS1"));
    // Removed so that the count of RESOURCE_TBL after the delete can be 0.
    execSql(QStringLiteral("delete from RESOURCE_TBL where ID = 'DEBTORS'"));
    EXPECT_FALSE(FindLoadedFileId(ctx, QStringLiteral("TAX1.txt"), QStringLiteral("CBF43926")).isEmpty());
    EXPECT_TRUE(FindLoadedFileId(ctx, QStringLiteral("TAX1.txt"), QStringLiteral("00000000")).isEmpty());

    // A failure in the middle leaves everything as it was.
    execSql(QStringLiteral("create table HOLDS_RESOURCE (RESOURCE_ID char(32) references RESOURCE_TBL)"));
    // The foreign key from this row keeps RS1's row in RESOURCE_TBL from being deleted, so
    // DeleteLoadedResource throws. The counts of 1 show that contents and file link are still
    // there afterwards. The table must be dropped before the delete that is meant to succeed.
    execSql(QStringLiteral("insert into HOLDS_RESOURCE values ('RS1')"));
    EXPECT_ANY_THROW(DeleteLoadedResource(ctx, QStringLiteral("RS1")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL where RESOURCE_ID = 'RS1'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID = 'RS1'")), 1);
    execSql(QStringLiteral("drop table HOLDS_RESOURCE"));

    DeleteLoadedResource(ctx, QStringLiteral("RS1"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is null")), 1);

    // Debtor rows keep the resource's row.
    addResource(QStringLiteral("RS2"), 2024, 3);
    addContents(QStringLiteral("RS2"));
    // One debtor row under RS2 is enough to keep the resource; its contents go all the same.
    execSql(QStringLiteral("insert into DEB_FIF_TBL (RESOURCE_ID) values ('RS2')"));
    DeleteLoadedResource(ctx, QStringLiteral("RS2"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where ID = 'RS2'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL")), 0);
}

// What interrupted revenue loads left goes; a debtor resource (flag 0 by design, with or without its
// rows yet) and a loaded one stay.
TEST_F(ResourcesTest, NonLoadedRevenueResourcesGoAndDebtorResourcesStay)
{
    // SetUp does not empty this table, and the test counts its rows.
    execSql(QStringLiteral("delete from CONTENTS_TMP_TBL"));
    for (const char* id : {"READING", "SAVED", "DEBTOR_RUNNING", "DEBTOR", "LOADED"})
        addResource(QString::fromLatin1(id), 2024, 2);
    execSql(QStringLiteral("update RESOURCE_TBL set IS_LOADED = 1 where ID = 'LOADED'"));
    addContents(QStringLiteral("LOADED"));
    int file = 0;
    // READING and SAVED are the unfinished loads with a file, SAVED with a row in CONTENTS_TMP_TBL
    // as well. DEBTOR_RUNNING has neither file nor rows, and DEBTOR gets a debtor row below; both
    // have the same flag as the two that must go.
    for (const char* id : {"READING", "SAVED", "LOADED"})
        execSql(QStringLiteral("insert into VETLAN_FILE_TBL (RESOURCE_ID, NAME, CRC32) values (?, ?, '0')"),
                {QString::fromLatin1(id), QStringLiteral("TAX%1.txt").arg(++file)});
    execSql(QStringLiteral("insert into CONTENTS_TMP_TBL (RESOURCE_ID, KBK_ID, BUDGET_RECIPIENT_ID) "
                           "values ('SAVED', 'K', 'R1')"));
    execSql(QStringLiteral("insert into DEB_URF_TBL (RESOURCE_ID) values ('DEBTOR')"));

    EXPECT_EQ(DeleteNonLoadedResources(ctx), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL where ID in ('READING', 'SAVED')")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RESOURCE_TBL")), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TMP_TBL")), 0);
    // LOADED's file keeps its link; the two others lose theirs.
    EXPECT_EQ(count(QStringLiteral("select count(*) from VETLAN_FILE_TBL where RESOURCE_ID is null")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from CONTENTS_TBL where RESOURCE_ID = 'LOADED'")), 1);
    EXPECT_EQ(DeleteNonLoadedResources(ctx), 0);
}
