/*
 * Checks the T01 and T02 files by calling the unloading functions directly: how a name is built,
 * which parameters are refused, the exact bytes written and which benefit rows are stamped. The
 * fixture clears the rows that would get into a file and fills a host with a fixed clock, a fixed
 * program version and a ready answer to the question about replacing a file, so whole files can be
 * compared. The stamp links successive calls: a benefit that carries a file name is left out of
 * later files, while one without it is still due.
 */
#include "VetlanDbFixture.h"
#include "analysis/uTaxUnloading.h"
#include "core/EVetlan.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The host's clock stands at this moment, which the files show as 20240315103005 in ИдФайл and as
// 15.03.2024 in ДатаДок.
const QDateTime kT(QDate(2024, 3, 15), QTime(10, 30, 5));

// A complete set that passes the check, from which each test changes what it needs. Phone, FIO and
// job title stay empty because they are not required.
TUnloadingParams params()
{
    TUnloadingParams p;
    p.name = QStringLiteral("Финансовое управление");
    p.inn = QStringLiteral("7701000001");
    p.kpp = QStringLiteral("770101001");
    p.sono = QStringLiteral("7701");
    p.year = QStringLiteral("2024");
    p.num = QStringLiteral("7");
    // Months count from 0, so 2 is March and gives 03 in the file name.
    p.month = 2;
    return p;
}

// Turns an expected text into the bytes of a file: CRLF line ends and CP1251. The text must come
// with bare \n, since a \r\n in it would become \r\r\n.
QByteArray crlf(const QString& lines)
{
    QString t = lines;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text::toCp1251(t);
}

// A missing file reads as an empty array, which no expected content equals, so the comparison
// fails by itself.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TaxUnloadingTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        // Benefits already in the table would be due as well and would change the counts and the
        // document numbers.
        execSql(QStringLiteral("delete from TAX_BENEFITS_TBL"));
        execSql(QStringLiteral("delete from BUDGET_RECIPIENT_TBL where OKTMO_CODE starting with '77'"));
        // A T01 is given no territory by its caller. This parameter supplies the 77601000 in its
        // file name.
        execSql(QStringLiteral("update or insert into PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE) "
                               "values ('OKTMO_CODE', 'Код', 'string', '77 601 000') matching (CODE)"));
        host.now = [] {
            return kT;
        };
        host.appVersion = QStringLiteral("1.2.3.4");
        // Notes each name the host is asked about and answers with the current value of replace,
        // so a test can check both that the question came and what followed from it.
        host.replaceExisting = [this](const QString& name) {
            asked << name;
            return replace;
        };
    }
    // Adds an active territory and returns its ID, by which settlements are attached. A null
    // pointer is stored as SQL NULL, which is how a missing ОКАТО or address is arranged. The code
    // itself must not be null, because the ID is looked up by equality and NULL equals nothing.
    fb::Value addTerritory(const char* code, const char* name, const char* okato, const char* address,
                           const char* email)
    {
        const auto v = [](const char* s) {
            return s ? fb::Value(QString::fromUtf8(s)) : fb::Value();
        };
        execSql(QStringLiteral(
                    "insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME, OKATO_CODE, ADM_ADDRESS, EMAIL, "
                    "IS_ACTIVE) values (?, ?, ?, ?, ?, 1)"),
                {v(code), v(name), v(okato), v(address), v(email)});
        return queryValue(QStringLiteral("select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE = ?"),
                          {v(code)});
    }
    // The row gets no FILE_NAME, so it is due for the next T01. KBK_ID is null and shows as an
    // empty КБК line; a null date makes a benefit the unloading has to refuse.
    void addBenefit(const QString& num, const fb::Value& date,
                    const QString& kind = QStringLiteral("Освобождение"))
    {
        execSql(
            QStringLiteral("insert into TAX_BENEFITS_TBL (REASON_DOC_NAME, REASON_DOC_NUM, REASON_DOC_DATE, "
                           "TAX_TYPE_ID, KBK_ID, TAX_BENEFIT_PAYER_CATEGORY_ID, BENEFIT_TYPE) values "
                           "('Решение', ?, ?, '00000000000000000000000000000000', null, "
                           "'00000000000000000000000000000000', ?)"),
            {num, date, kind});
    }
    // The condition is pasted into the statement as it stands, so it has to be complete SQL with
    // its own quotes.
    std::int64_t count(const QString& where)
    {
        return queryValue(QStringLiteral("select count(*) from TAX_BENEFITS_TBL where ") + where).toInt64();
    }

    QTemporaryDir folder;
    TUnloadingHost host;
    QStringList asked;
    // The default answer is No: an existing file stays unless a test sets this to true.
    bool replace = false;
};

// Month 0 becomes 01, a number of three digits goes in unpadded, and the bare region 65 is filled
// up with zeros to 65000000.
TEST(TaxUnloadingNames, FileNameAndTerritoryPattern)
{
    TUnloadingParams p = params();
    p.sono = QStringLiteral("6501");
    EXPECT_EQ(UnloadingFileName(TUnloadingKind::T02, p, QStringLiteral("65 401 000")),
              QStringLiteral("T026501654010000324007.txt"));
    p.month = 0;
    p.num = QStringLiteral("123");
    EXPECT_EQ(UnloadingFileName(TUnloadingKind::T01, p, QStringLiteral("65")),
              QStringLiteral("T016501650000000124123.txt"));
    // In these cases the zeros that end a code turn into underscores, one for each digit, and the
    // spaces stay: 65 401 400 gives 65 401 4__. A code that ends in another digit, such as 65 401
    // 101, stands for itself alone.
    const struct
    {
        const char* code;
        const char* pattern;
    } patterns[] = {
        {"65", "65 ___ ___"},
        // The region lists every territory in it, as the summaries take it.
        {"65 000 000", "65 ___ ___"},
        {"65 700 000", "65 7__ ___"},
        {"65 401 000", "65 401 ___"},
        {"65 401 400", "65 401 4__"},
        {"65 401 101", "65 401 101"},
    };
    for (const auto& c : patterns)
        EXPECT_EQ(OktmoUnloadingPattern(QString::fromUtf8(c.code)), QString::fromUtf8(c.pattern)) << c.code;
}

// An empty message means the parameters are accepted. A missing required field gives one common
// text, while a value that is filled in but malformed gives a different one, so the table tells
// the two kinds of refusal apart. SONO, year and number all become parts of the file name: ../x
// would change the path, and 0001 doesn't fit the three places of the number.
TEST(TaxUnloadingParamsCheck, RequiredFieldsAndDigitsOfTheName)
{
    const QString required = QStringLiteral("Необходимо заполнить все обязательные поля.");
    const struct
    {
        const char* what;
        // Changes one thing in a fresh valid set, so a refusal can only come from that change.
        std::function<void(TUnloadingParams&)> change;
        bool refused;
        // Looked at only when the case is refused; an accepted case has no text to compare.
        bool requiredText;
    } cases[] = {
        {"all given", [](TUnloadingParams&) {}, false, false},
        {"no phone, FIO, job title", [](TUnloadingParams& p) { p.phone.clear(); }, false, false},
        {"blank name", [](TUnloadingParams& p) { p.name = QStringLiteral("  "); }, true, true},
        {"no KPP", [](TUnloadingParams& p) { p.kpp.clear(); }, true, true},
        {"no month", [](TUnloadingParams& p) { p.month = -1; }, true, true},
        {"January", [](TUnloadingParams& p) { p.month = 0; }, false, false},
        {"SONO with a path", [](TUnloadingParams& p) { p.sono = QStringLiteral("../x"); }, true, false},
        {"year of 2 digits", [](TUnloadingParams& p) { p.year = QStringLiteral("24"); }, true, false},
        {"number of 4 digits", [](TUnloadingParams& p) { p.num = QStringLiteral("0001"); }, true, false},
        {"number with a letter", [](TUnloadingParams& p) { p.num = QStringLiteral("1a"); }, true, false},
    };
    for (const auto& c : cases) {
        TUnloadingParams p = params();
        c.change(p);
        const QString message = CheckUnloadingParams(p);
        EXPECT_EQ(!message.isEmpty(), c.refused) << c.what;
        if (c.refused) {
            EXPECT_EQ(message == required, c.requiredText) << c.what;
        }
    }
}

// Number 001 is the default for a parameter that has no row. The month doesn't come from the table
// but from the date passed in.
TEST_F(TaxUnloadingTest, DefaultsAndThePreviousMonthAreRead)
{
    execSql(QStringLiteral("delete from PARAMETERS where CODE starting with 'UNLOAD_'"));
    execSql(QStringLiteral(
        "insert into PARAMETERS (CODE, NAME, DATATYPE, STRING_VALUE) values ('UNLOAD_YEAR', 'г', "
        "'string', '')"));
    TUnloadingParams p = ReadUnloadingParams(ctx, QDate(2024, 1, 10));
    EXPECT_EQ(p.year, QStringLiteral("2008"));
    EXPECT_EQ(p.num, QStringLiteral("001"));
    // The month before January 2024 is December, index 11. For a day in February it is January,
    // index 0, so the step back has to wrap round the year.
    EXPECT_EQ(p.month, 11);
    EXPECT_EQ(ReadUnloadingParams(ctx, QDate(2024, 2, 1)).month, 0);
    p = params();
    p.fio = QStringLiteral("Иванова А. А.");
    // The UNLOAD_ rows were deleted above, so saving must create them. The row for the phone gets
    // its name even though the phone is empty.
    SaveUnloadingParams(ctx, p);
    const TUnloadingParams back = ReadUnloadingParams(ctx, QDate(2024, 5, 1));
    EXPECT_EQ(back.fio, p.fio);
    EXPECT_EQ(back.num, QStringLiteral("7"));
    EXPECT_EQ(
        queryValue(QStringLiteral("select NAME from PARAMETERS where CODE = 'UNLOAD_PHONE'")).toString(),
        QStringLiteral("Выгрузка - телефон"));
}

// Two territories, one without settlements and without ОКАТО and address, the other with a settlement
// that has no name: every problem is listed and the file is written whole.
TEST_F(TaxUnloadingTest, T02OfTwoTerritoriesWithItsErrors)
{
    const fb::Value district =
        addTerritory("77 601 000", "Район", "77 220 000", "643,999,77,,Г Н,,,УЛ Л,1,,,", "adm@r.example");
    // Only 77 601 000 is asked for below, yet this territory belongs to the file too, since its
    // code starts with the same 77 601.
    addTerritory("77 601 404", "Поселение", nullptr, nullptr, nullptr);
    // The first row repeats the district's own ОКАТО and has no name; it yields neither a block
    // nor an error. The last one also lacks a name but has a code of its own, so it is written
    // with an empty НаимПос and reported.
    for (const char* settlement :
         {"'77 220 000', null", "'77 220 801 001', 'с Луговое'", "'77 220 801 002', null"})
        execSql(
            QStringLiteral("insert into OKATO_OKTMO_TBL (BUDGET_RECIPIENT_ID, OKATO_CODE, SETTLEMENT_NAME) "
                           "values (?, %1)")
                .arg(QString::fromUtf8(settlement)),
            {district});
    TUnloadingParams p = params();
    p.jobTitle = QStringLiteral("Начальник");
    const TUnloadingResult r = UnloadOktmo(ctx, p, QStringLiteral("77 601 000"), folder.path(), host);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("T027701776010000324007.txt"));
    // ИдФайл joins the INN, two asterisks, the KPP 770101001 and the time 20240315103005. ИдДок
    // has the year 2024 and an eight-digit document number instead of the time, counted from
    // 00000001. КолДок counts territories, not settlements. Each block of a document ends with
    // ###, the header and each document with @@@, and the file with ===. Values that are missing
    // keep their line with nothing after the colon.
    EXPECT_EQ(readAll(r.path), crlf(QStringLiteral("ИдФайл:7701000001**77010100120240315103005\n"
                                                   "ТипИнф:АДМТЕРРСОСТ\n"
                                                   "ИдПол:7701\n"
                                                   "НаимОтпр:Финансовое управление\n"
                                                   "ТелОтпр:\n"
                                                   "ДолжнОтпр:Начальник\n"
                                                   "ВерсФорм:3.02\n"
                                                   "ВерсПрог:1.2.3.4\n"
                                                   "КолДок:000002\n"
                                                   "@@@\n"
                                                   "ИдДок:7701000001**770101001202400000001\n"
                                                   "ДатаДок:15.03.2024\n"
                                                   "ОКАТО:77 220 000\n"
                                                   "ОКТМО:77601000\n"
                                                   "АдрАдмОбр:643,999,77,,Г Н,,,УЛ Л,1,,,\n"
                                                   "ТелАдмОбр:adm@r.example\n"
                                                   "###\n"
                                                   "НаимПос:с Луговое\n"
                                                   "ОКАТОНП:77 220 801 001\n"
                                                   "###\n"
                                                   "НаимПос:\n"
                                                   "ОКАТОНП:77 220 801 002\n"
                                                   "###\n"
                                                   "@@@\n"
                                                   "ИдДок:7701000001**770101001202400000002\n"
                                                   "ДатаДок:15.03.2024\n"
                                                   "ОКАТО:\n"
                                                   "ОКТМО:77601404\n"
                                                   "АдрАдмОбр:\n"
                                                   "ТелАдмОбр:\n"
                                                   "###\n"
                                                   "@@@\n"
                                                   "===\n")));
    // The errors follow the order of the documents, and within the second territory the ОКАТО
    // comes before the address. Its missing e-mail is no error. Every entry starts with the
    // territory's code and name and ends with its own line break.
    EXPECT_EQ(r.errors,
              QStringList({
                  QStringLiteral("77 601 000 Район: Отсутствует наименование населённого пункта для ОКАТО "
                                 "77 220 801 002.\r\n"),
                  QStringLiteral("77 601 404 Поселение: Отсутствует код ОКАТО.\r\n"),
                  QStringLiteral("77 601 404 Поселение: Не указан адрес администрации муниципального "
                                 "образования.\r\n"),
              }));
    // The same values again name the same file: it is replaced only when the host says so.
    const QByteArray first = readAll(r.path);
    // With the clock a minute later a rewritten file would have another ИдФайл. Without this step
    // the comparison of the bytes below would hold even if the file had been replaced.
    host.now = [] {
        return kT.addSecs(60);
    };
    const TUnloadingResult kept = UnloadOktmo(ctx, p, QStringLiteral("77 601 000"), folder.path(), host);
    EXPECT_FALSE(kept.written);
    // One entry only: the first call found no file of that name and had nothing to ask.
    EXPECT_EQ(asked, QStringList{QStringLiteral("T027701776010000324007.txt")});
    EXPECT_EQ(readAll(r.path), first);
}

// A T01 of two benefits stamps exactly those; one added after the file stays due, and the next file of
// a new number holds no document.
TEST_F(TaxUnloadingTest, T01StampsTheRowsWrittenAndANewNumberWritesNone)
{
    addBenefit(QStringLiteral("12"), QDate(2023, 11, 20));
    addBenefit(QStringLiteral("7-р"), QDate(2024, 2, 5), QStringLiteral("Снижение ставки"));
    TUnloadingParams p = params();
    p.fio = QStringLiteral("Иванова А. А.");
    const TUnloadingResult r = UnloadTaxBenefits(ctx, p, folder.path(), host);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("T017701776010000324007.txt"));
    // The part that both documents share. ИдДок stays outside because its number grows with each
    // document, and the closing @@@ belongs to the document it ends.
    const QString document = QStringLiteral("ДатаДок:15.03.2024\n"
                                            "НомерОсн:%1\n"
                                            "ДатаОсн:%2\n"
                                            "НаимОсн:Решение\n"
                                            "ВидНал:Не определен\n"
                                            "КБК:\n"
                                            "КатПлат:Не определен\n"
                                            "ВидЛьгот:%3\n"
                                            "@@@\n");
    // The header differs from that of a T02 in its type, ЛЬГОТАФО, and in ФИООтпр, which stands
    // where a T02 has ДолжнОтпр. The documents have no ### blocks.
    EXPECT_EQ(readAll(r.path), crlf(QStringLiteral("ИдФайл:7701000001**77010100120240315103005\n"
                                                   "ТипИнф:ЛЬГОТАФО\n"
                                                   "ИдПол:7701\n"
                                                   "НаимОтпр:Финансовое управление\n"
                                                   "ТелОтпр:\n"
                                                   "ФИООтпр:Иванова А. А.\n"
                                                   "ВерсФорм:3.02\n"
                                                   "ВерсПрог:1.2.3.4\n"
                                                   "КолДок:000002\n"
                                                   "@@@\n"
                                                   "ИдДок:7701000001**770101001202400000001\n") +
                                    document.arg(QStringLiteral("12"), QStringLiteral("20.11.2023"),
                                                 QStringLiteral("Освобождение")) +
                                    QStringLiteral("ИдДок:7701000001**770101001202400000002\n") +
                                    document.arg(QStringLiteral("7-р"), QStringLiteral("05.02.2024"),
                                                 QStringLiteral("Снижение ставки")) +
                                    QStringLiteral("===\n")));
    // The stamp takes the database's current date, not the host's clock, which would give
    // 15.03.2024.
    EXPECT_EQ(
        count(QStringLiteral("FILE_NAME = 'T017701776010000324007.txt' and UNLOAD_DATE = CURRENT_DATE")), 2);

    // Both benefits already carry the name of file 007, so nothing is due. The new number makes a
    // new name, and the file is still written, with a header that counts 000000 documents.
    p.num = QStringLiteral("8");
    const TUnloadingResult none = UnloadTaxBenefits(ctx, p, folder.path(), host);
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(readAll(none.path).endsWith(crlf(QStringLiteral("КолДок:000000\n@@@\n===\n"))));
    EXPECT_EQ(TaxBenefitsUnloadedText(0),
              QStringLiteral("Данные успешно выгружены.\r\nКоличество записей: 0."));

    // The same number again: No keeps the file and stamps nothing.
    addBenefit(QStringLiteral("99"), QDate(2024, 3, 1));
    p.num = QStringLiteral("7");
    // The name of number 7 is taken and the host answers No. Benefit 99 must stay without a file
    // name, or no later T01 would include it.
    EXPECT_FALSE(UnloadTaxBenefits(ctx, p, folder.path(), host).written);
    EXPECT_EQ(count(QStringLiteral("REASON_DOC_NUM = '99' and FILE_NAME is null")), 1);
}

// A value that would break the layout, a benefit without its document's date, an unwritable folder:
// no file, no stamp, a message naming the row and the field.
TEST_F(TaxUnloadingTest, RefusalsLeaveNoFileAndNoStamp)
{
    const struct
    {
        const char* what;
        // Spoils either the parameters or the table; the cases that add a row capture the fixture
        // for that.
        std::function<void(TUnloadingParams&)> arrange;
        // A piece of the message that points to the cause: the field's label, or the number of the
        // benefit's document.
        const char* named;
    } cases[] = {
        {"line break",
         [this](TUnloadingParams&) {
             // Written as it is, this value would end its line early, and КБК:1 would read as a
             // field of its own.
             addBenefit(QStringLiteral("1"), QDate(2024, 1, 1), QStringLiteral("a\r\nКБК:1"));
         },
         "ВидЛьгот"},
        // The database holds only CP1251; what is typed in the dialog may hold more.
        {"no CP1251 form", [](TUnloadingParams& p) { p.fio = QStringLiteral("Иванова ✓"); }, "ФИООтпр"},
        {"no document date", [this](TUnloadingParams&) { addBenefit(QStringLiteral("2"), fb::Value()); },
         "№ 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the bad row of the case before, which would otherwise cause the refusal in this
        // one as well.
        execSql(QStringLiteral("delete from TAX_BENEFITS_TBL"));
        // A valid benefit goes with every case. It must not be stamped either: one bad value
        // refuses the whole file, not just its own row.
        addBenefit(QStringLiteral("ok"), QDate(2024, 1, 1));
        TUnloadingParams p = params();
        c.arrange(p);
        // The exception is caught here rather than with EXPECT_THROW because its message has to be
        // examined.
        try {
            (void)UnloadTaxBenefits(ctx, p, folder.path(), host);
            ADD_FAILURE() << "not refused";
        } catch (const EVetlan& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.named))) << e.message().toStdString();
        }
        // The cases share one folder, so it must be empty after each of them; a partly written
        // file would be found here too.
        EXPECT_TRUE(QDir(folder.path()).isEmpty());
        EXPECT_EQ(count(QStringLiteral("FILE_NAME is not null")), 0);
    }
    EXPECT_THROW((void)UnloadTaxBenefits(ctx, params(), folder.filePath(QStringLiteral("нет/такой")), host),
                 EVetlan);
    EXPECT_EQ(count(QStringLiteral("FILE_NAME is not null")), 0);
}

} // namespace
