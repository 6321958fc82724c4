// The reception check on small fixtures and generated months, against the demo database.
#include "RecordingCheckHost.h"
#include "TaxFixtures.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "intake/uReceptionCheck.h"
#include "tools/taxgen/ReceptionErrors.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

const QString kKbk = QStringLiteral("18210102010010000110");

QString header(int declared)
{
    return QStringLiteral("ИдФайл:6500**20240301100001\nТипИнф:ПЛАТЕЖИ\nВерсФорм:4.01\nВерсПрог:2.3.1\n"
                          "ИдПол:65000000\nНаимОтпр:УФНС России\nТелОтпр:8-800\nДолжнОтпр:Начальник отдела\n"
                          "ФИООтпр:Соколова А. П.\nКолДок:%1\n@@@\n")
        .arg(declared);
}

// The error file's own header of the fixtures: no ВерсФорм, the declared count.
QString errorHeader(int declared)
{
    // Against header() above, ВерсФорм is gone and ВерсПрог has moved from fourth place to just
    // before КолДок, so the byte comparison also covers the order in which the header lines are
    // written.
    return QStringLiteral(
               "ИдФайл:6500**20240301100001\nТипИнф:ПЛАТЕЖИ\nИдПол:65000000\nНаимОтпр:УФНС России\n"
               "ТелОтпр:8-800\nДолжнОтпр:Начальник отдела\nФИООтпр:Соколова А. П.\nВерсПрог:2.3.1\n"
               "КолДок:%1\n@@@\n")
        .arg(declared);
}

// A file that cannot be opened reads as no bytes, the same as an empty one. The tests use this to
// expect "no error file" as an empty array; where the difference matters they ask
// QFileInfo::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Byte for byte, shown as text when they differ.
void expectSameBytes(const QByteArray& actual, const QByteArray& expected)
{
    EXPECT_EQ(actual, expected) << "actual:\n"
                                << text::fromCp1251(actual).toStdString() << "\nexpected:\n"
                                << text::fromCp1251(expected).toStdString();
}

} // namespace

// GoogleTest builds a new fixture object for each test, so each starts with an empty folder and a
// host that has been asked and told nothing. The usual path is file(), run(), writeErrorFiles() on
// the check and then errorFile() for the same source path.
class ReceptionCheckTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        execSql(QStringLiteral("delete from VETLAN_FILE_TBL"));
    }

    QString file(const QString& name, const QString& text)
    {
        return writeTaxFile(m_files.path(), name, taxBytes(text));
    }
    // ASSERT_FALSE leaves only this helper when a run was cancelled: the test is marked failed,
    // but the caller goes on with its next line.
    void run(TReceptionCheck& check, const QStringList& paths)
    {
        check.run(paths);
        ASSERT_FALSE(check.cancelled());
    }
    // The file's name in "Error Files", or empty when none was left.
    QByteArray errorFile(const QString& source) { return readAll(TReceptionCheck::errorFilePath(source)); }
    // Registers the file under its bare name, its folder with native separators and the CRC32 of
    // its content as text. The file must therefore be on disk already and must not be rewritten
    // afterwards, or the stored CRC no longer fits it.
    void registerFile(const QString& path)
    {
        ExecNamedQueryOnce(ctx, QStringLiteral("InsertFile"),
                           {fb::Value(), QFileInfo(path).fileName(), QDir::toNativeSeparators(m_files.path()),
                            CRC32Text(FileCRC32(path))});
    }

    QTemporaryDir m_files;
    TRecordingHost host;
};

// What one file leaves: the documents in error with their heads, each once, in the order of the kind of
// its first error, and the counts of the protocol.
TEST_F(ReceptionCheckTest, ErrorFilesHoldEachDocumentInErrorAsTheLoaderReadsThem)
{
    // Each case is one file, run alone. In the second, D1's 20300 line stands after 55555, the
    // line in error, and the expected head leaves 20300 empty; its valid amount 1,5 is not copied.
    // D3 has both 20100 and 20200 in the input, and its head keeps 20100 alone, while D1 of the
    // first case keeps both: the head depends on the kind of the document's first error.
    struct TCase
    {
        const char* name;
        QString text;
        QString errorFile; // empty: none must be left
        // First case: D1 has three indicator lines, two of them bad, and D2 has one good line,
        // which gives errors 2, added 1 (D2 alone), documents 2 and payments 4. A missing date is
        // an error too but does not keep its document from being added: the third case expects
        // errors 1 and added 1.
        std::int64_t errors, added, documents, payments; // payments: every indicator line, good or bad
        QString errorText;
    } cases[] = {
        {"two bad amounts in one document: one head, two lines, \",\" read as \".\"",
         header(2) +
             QStringLiteral("ИДДОК:D1\nДАТАДОК:01.02.2024\n10100:01.11\n10200:1\n10300:2\n20100:65401000\n"
                            "20200:65701000\n20300:") +
             kKbk +
             QStringLiteral("\n30100:12,3a4\n40120:1 234,56\n30100:5.00\n@@@\n"
                            "ИДДОК:D2\nДАТАДОК:02.02.2024\n10100:01.11\n20300:") +
             kKbk + QStringLiteral("\n30100:1.00\n@@@\n===\n"),
         errorHeader(2) +
             QStringLiteral("ИДДОК:D1\nДАТАДОК:01.02.2024\n10100:01.11\n10200:1\n10300:2\n20300:") + kKbk +
             QStringLiteral("\n20100:65401000\n20200:65701000\n30100:12.3a4\n40120:1 234.56\n===\n"),
         2, 1, 2, 4,
         QStringLiteral(
             "D1: Ошибка в денежном выражении 12,3a4.\nD1: Ошибка в денежном выражении 1 234,56.\n")},
        {"the unknown attributes' head; \"@@@\" between documents in error, none before \"===\"",
         header(3) +
             QStringLiteral(
                 "ИДДОК:D1\nДАТАДОК:01.02.2024\n10100:\n10200:3\n20200:65701000\n55555:7\n20300:") +
             kKbk +
             QStringLiteral("\n30100:1,5\n@@@\nИДДОК:D2\nДАТАДОК:02.02.2024\n30100:1\n@@@\n"
                            "ИДДОК:D3\nДАТАДОК:03.02.2024\n20100:65401000\n20200:65701000\nАБВГД:1\n30100:"
                            "x\n@@@\n===\n"),
         errorHeader(3) +
             QStringLiteral(
                 "ИДДОК:D1\nДАТАДОК:01.02.2024\n10100:0\n10300:\n20300:\n20200:65701000\n10200:3\n55555:7\n"
                 "@@@\nИДДОК:D3\nДАТАДОК:03.02.2024\n10100:\n10300:\n20300:\n20100:65401000\n10200:\n"
                 "АБВГД:1\n30100:x\n===\n"),
         3, 1, 3, 3,
         QStringLiteral("D1: Неизвестный атрибут 55555.\nD3: Неизвестный атрибут АБВГД.\n"
                        "D3: Ошибка в денежном выражении x.\n")},
        {"a missing ДатаДок alone: counted, but no error file",
         header(1) + QStringLiteral("ИДДОК:D1\n10100:99.99\n30100:1.00\n@@@\n===\n"), QString(), 1, 1, 1, 1,
         QStringLiteral("D1: (ОШИБКА) Отсутствует атрибут ДатаДок.\n")},
        {"the \"@@@\" spent in place of a date ends its document: the next one is itself",
         header(2) + QStringLiteral(
                         "ИДДОК:D1\n@@@\nИДДОК:D2\nДАТАДОК:02.02.2024\n10100:01.11\n30100:bad\n@@@\n===\n"),
         errorHeader(2) +
             QStringLiteral(
                 "ИДДОК:D2\nДАТАДОК:02.02.2024\n10100:01.11\n10200:\n10300:\n20300:\n30100:bad\n===\n"),
         2, 1, 2, 1,
         QStringLiteral("D1: (ОШИБКА) Отсутствует атрибут ДатаДок.\nD2: Ошибка в денежном выражении bad.\n")},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("TAX%1.txt").arg(++n), c.text);
        TReceptionCheck check(ctx, host);
        run(check, {path});
        // Writes the files to disk and returns a message for each one that failed, so an empty
        // list is also the answer when there was nothing to write, as in the third case. It has to
        // come after the run and before errorFile().
        EXPECT_TRUE(check.writeErrorFiles().isEmpty());
        expectSameBytes(errorFile(path), c.errorFile.isEmpty() ? QByteArray() : taxBytes(c.errorFile));
        EXPECT_EQ(check.progress().ErrorCount, c.errors);
        EXPECT_EQ(check.progress().FileDocNo, c.documents);
        EXPECT_EQ(check.progress().PaymentCount, c.payments);
        ASSERT_EQ(check.protocolRows().size(), 1u);
        const TReceiveProtocolRow& row = check.protocolRows()[0];
        EXPECT_EQ(row.AddedCount, c.added);
        EXPECT_EQ(row.DocCount, c.documents);
        // Just the beginning is compared: the third case also has 10100:99.99, a code that draws a
        // warning in the next test, and this text leaves such later lines open.
        EXPECT_TRUE(row.Errors.startsWith(c.errorText)) << row.Errors.toStdString();
        EXPECT_TRUE(check.failedFiles().empty());
    }
}

// ОКВЭД codes are looked up without their dots; a bad one is only a warning.
TEST_F(ReceptionCheckTest, OkvedWarningsAreNoErrors)
{
    QString text = header(5);
    for (const char* okved : {"01.11", "0111", "99.99", "", "А1"})
        text += QStringLiteral("ИДДОК:D\nДАТАДОК:01.02.2024\n10100:%1\n30100:1\n@@@\n")
                    .arg(QString::fromUtf8(okved));
    const QString path = file(QStringLiteral("TAX.txt"), text + QStringLiteral("===\n"));
    TReceptionCheck check(ctx, host);
    run(check, {path});
    EXPECT_EQ(check.progress().ErrorCount, 0);
    EXPECT_EQ(check.progress().PaymentCount, 5);
    EXPECT_EQ(check.protocolRows()[0].AddedCount, 5);
    // The whole text is compared, so it also shows which codes stay silent: 01.11, 0111 and the
    // empty one. 99.99 is well formed but not in the catalogue; А1 gets the other wording, which
    // does not mention the catalogue.
    EXPECT_EQ(
        check.protocolRows()[0].Errors,
        QStringLiteral("D: (Предупреждение) Некорректный код ОКВЭД (отсутствует в справочнике): 99.99. При "
                       "загрузке код будет заменен на нулевой (0) код ОКВЭД.\n"
                       "D: (Предупреждение) Некорректный код ОКВЭД: А1. При загрузке код будет заменен на "
                       "нулевой (0) код ОКВЭД.\n"));
    EXPECT_TRUE(check.writeErrorFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TReceptionCheck::errorFilePath(path)));
}

// A file cut short and a file whose check raises an error both fail, are named at the end and stand in
// the protocol with what they failed of; the run never ends as if nothing were wrong.
TEST_F(ReceptionCheckTest, FailedFilesAreCountedNamedAndListed)
{
    const QString clean =
        file(QStringLiteral("TAX1.txt"),
             header(1) + QStringLiteral("ИДДОК:D1\nДАТАДОК:01.02.2024\n30100:1\n@@@\n===\n"));
    // D1 is complete and has a bad amount; D2 breaks off after its amount, without "@@@" and
    // "===". The file thus has an ordinary document error and a failure at once.
    const QString cutOff = file(QStringLiteral("TAX2.txt"),
                                header(2) + QStringLiteral("ИДДОК:D1\nДАТАДОК:01.02.2024\n30100:x\n@@@\n"
                                                           "ИДДОК:D2\nДАТАДОК:01.02.2024\n30100:1"));
    const QString badCount =
        file(QStringLiteral("TAX3.txt"), QStringLiteral("ИдФайл:1\nКолДок:много\n@@@\n===\n"));
    const QString openHeader = file(QStringLiteral("TAX4.txt"), QStringLiteral("ИдФайл:1\nКолДок:1\n"));

    struct TCase
    {
        QStringList files;
        // Bare names in the order the files are run, because the loop pairs failed[i] with
        // host.failures[i].
        std::vector<QString> failed;
        QString questionStart;
    } cases[] = {
        {{clean}, {}, QStringLiteral("Критичных ошибок в файлах не обнаружено!")},
        {{cutOff, clean, badCount},
         {QStringLiteral("TAX2.txt"), QStringLiteral("TAX3.txt")},
         QStringLiteral("Прием файлов завершен, обнаружены ошибки. Файлы с ошибочными")},
        {{openHeader, clean},
         {QStringLiteral("TAX4.txt")},
         QStringLiteral("Прием файлов завершен, обнаружены ошибки.\r\n")},
    };
    for (const TCase& c : cases) {
        // Without the reset the failures of earlier cases would add up: the third case would see
        // three messages instead of one.
        host = {};
        TReceptionCheck check(ctx, host);
        run(check, c.files);
        ASSERT_EQ(check.failedFiles().size(), c.failed.size());
        EXPECT_EQ(host.failures.size(), qsizetype(c.failed.size()));
        EXPECT_EQ(check.foundErrors(), !c.failed.empty());
        const QString question = check.summaryQuestion();
        EXPECT_TRUE(question.startsWith(c.questionStart)) << question.toStdString();
        EXPECT_TRUE(question.endsWith(QStringLiteral("\r\n\r\nОткрыть протокол приема?")));
        ASSERT_EQ(check.protocolRows().size(), std::size_t(c.files.size()));
        for (std::size_t i = 0; i < c.failed.size(); ++i) {
            EXPECT_TRUE(question.contains(QLatin1Char('"') + c.failed[i] + QLatin1Char('"')))
                << question.toStdString();
            // Rows follow the files, not the failures: in the second case TAX3.txt is failure 1
            // but row 2, behind the clean TAX1.txt. Hence the search by name.
            const auto row =
                std::find_if(check.protocolRows().begin(), check.protocolRows().end(),
                             [&](const TReceiveProtocolRow& r) { return r.FileName == c.failed[i]; });
            ASSERT_NE(row, check.protocolRows().end());
            EXPECT_TRUE(row->Errors.endsWith(QStringLiteral("Данный файл не прошел контроль.\n")))
                << row->Errors.toStdString();
            EXPECT_TRUE(host.failures[qsizetype(i)].startsWith(
                QStringLiteral("Во время проверки файла произошла ошибка:")));
        }
    }
    // The cut-off file failed: its bad amount leaves no error file.
    TReceptionCheck check(ctx, host);
    run(check, {cutOff});
    EXPECT_TRUE(check.failedFiles()[0].Message.contains(
        QStringLiteral("Неожиданный конец файла \"TAX2.txt\": документ "
                       "ИДДОК=D2 не закрыт строкой \"@@@\".")))
        << check.failedFiles()[0].Message.toStdString();
    EXPECT_TRUE(check.writeErrorFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TReceptionCheck::errorFilePath(cutOff)));
}

// Files a format check registered are asked about; No to all still checks the files never registered.
TEST_F(ReceptionCheckTest, TheRepeatQuestionIsAskedForRegisteredFilesOnly)
{
    QStringList files;
    for (int i = 1; i <= 4; ++i)
        files << file(QStringLiteral("TAX%1.txt").arg(i),
                      header(1) +
                          QStringLiteral("ИДДОК:D%1\nДАТАДОК:01.02.2024\n30100:1\n@@@\n===\n").arg(i));
    registerFile(files[0]);
    registerFile(files[2]);

    // With {No, Yes} TAX1.txt is skipped, TAX2.txt is checked unasked, TAX3.txt is asked about and
    // checked, TAX4.txt is checked unasked: two questions, three files. NoToAll at TAX1.txt
    // settles TAX3.txt as well, so one question is enough.
    struct TCase
    {
        // Used from the front, one per question. If the check asked more often than listed, the
        // host would go on with YesToAll, and the extra question would show in the count instead
        // of stopping the run.
        std::deque<TRepeatAnswer> answers;
        int questions;
        QStringList checked;
    } cases[] = {
        {{TRepeatAnswer::NoToAll}, 1, {QStringLiteral("TAX2.txt"), QStringLiteral("TAX4.txt")}},
        {{TRepeatAnswer::YesToAll},
         1,
         {QStringLiteral("TAX1.txt"), QStringLiteral("TAX2.txt"), QStringLiteral("TAX3.txt"),
          QStringLiteral("TAX4.txt")}},
        {{TRepeatAnswer::No, TRepeatAnswer::Yes},
         2,
         {QStringLiteral("TAX2.txt"), QStringLiteral("TAX3.txt"), QStringLiteral("TAX4.txt")}},
        {{TRepeatAnswer::Yes, TRepeatAnswer::No},
         2,
         {QStringLiteral("TAX1.txt"), QStringLiteral("TAX2.txt"), QStringLiteral("TAX4.txt")}},
    };
    for (const TCase& c : cases) {
        host = {};
        host.answers = c.answers;
        TReceptionCheck check(ctx, host);
        run(check, files);
        EXPECT_EQ(host.questions.size(), c.questions);
        QStringList checked;
        // A skipped file leaves no protocol row, so the rows tell which files were checked and in
        // what order.
        for (const TReceiveProtocolRow& r : check.protocolRows())
            checked << r.FileName;
        EXPECT_EQ(checked, c.checked);
    }
    EXPECT_EQ(host.questions[0],
              QStringLiteral("Файл \"") + QDir::toNativeSeparators(files[0]) +
                  QStringLiteral("\" уже успешно проходил контроль формата. Желаете повторить прием?"));
}

// A month with every kind of fault the generator seeds leaves the error files it says it must.
TEST_F(ReceptionCheckTest, AGeneratedMonthLeavesTheErrorFilesItsGeneratorExpects)
{
    taxgen::TOptions options;
    options.Folder = m_files.path();
    options.Files = 3;
    options.Documents = 300;
    options.Seed = 7;
    options.RecordReception = true;
    // A reference into options, so the flags set through it reach GenerateMonth; they must all be
    // set before that call.
    taxgen::TFaults& f = options.Faults;
    f.BadAmount = f.UnknownCode = f.MissingEnd = f.CutOff = f.UnknownOkved = f.MissingDate = true;
    f.UnknownAttribute = f.TwoBadAmounts = true;
    const taxgen::TResult month = taxgen::GenerateMonth(options);
    QTemporaryDir expected;
    taxgen::WriteExpectedReceptionErrors(expected.path(), month);

    TReceptionCheck check(ctx, host);
    run(check, month.Files);
    EXPECT_TRUE(check.writeErrorFiles().isEmpty());
    const QDir left(m_files.filePath(QStringLiteral("Error Files")));
    const QStringList names = QDir(expected.path()).entryList(QDir::Files);
    // With no expected files the byte comparison below would run over nothing.
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(left.entryList(QDir::Files), names);
    for (const QString& name : names)
        expectSameBytes(readAll(left.filePath(name)), readAll(QDir(expected.path()).filePath(name)));
    // Every kind the reception reports is in them: the unknown attribute, the two bad amounts of one
    // document, the bad amount, and the next document's ИДДОК inside the one that lost its "@@@".
    QString all;
    for (const QString& name : names)
        all += text::fromCp1251(readAll(left.filePath(name)));
    // The amounts are looked for as the error file has them, with the comma turned into a dot.
    // 55555:7 is framed by line ends on both sides and so must be a whole line.
    for (const char* line : {"\r\n55555:7\r\n", ":1 234.56\r\n", ":12.3a4\r\n", "\r\nИдДок:"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(line))) << line;
    ASSERT_EQ(check.failedFiles().size(), 1u);
    EXPECT_EQ(check.failedFiles()[0].Path, month.Files.last());
    // Row 2 belongs to the third and last file, the failed one: its warnings stay in the protocol.
    EXPECT_TRUE(
        check.protocolRows()[2].Errors.contains(QStringLiteral("(отсутствует в справочнике): 99.99.")));
}

// An error file that cannot be written is reported with its path; one that exists is replaced.
TEST_F(ReceptionCheckTest, ErrorFilesThatCannotBeWrittenAreReported)
{
    const QString path =
        file(QStringLiteral("TAX.txt"),
             header(1) + QStringLiteral("ИДДОК:D1\nДАТАДОК:01.02.2024\n30100:x\n@@@\n===\n"));
    // The source has none of the attributes, so the head carries 10100, 10200, 10300 and 20300
    // with empty values and leaves out 20100 and 20200.
    const QString expected =
        errorHeader(1) +
        QStringLiteral("ИДДОК:D1\nДАТАДОК:01.02.2024\n10100:\n10200:\n10300:\n20300:\n30100:x\n===\n");
    TReceptionCheck check(ctx, host);
    run(check, {path});

    QDir(m_files.path()).mkpath(QStringLiteral("Error Files"));
    // The folder has to exist before a file can be put in it. The content "older" must be gone
    // after the write, neither kept nor appended to.
    writeTaxFile(m_files.filePath(QStringLiteral("Error Files")), QStringLiteral("TAX.txt"), "older");
    EXPECT_TRUE(check.writeErrorFiles().isEmpty());
    expectSameBytes(errorFile(path), taxBytes(expected));

    // The folder must go first so that a plain file can take its name; then the check can neither
    // enter nor create "Error Files".
    QDir(m_files.filePath(QStringLiteral("Error Files"))).removeRecursively();
    writeTaxFile(m_files.path(), QStringLiteral("Error Files"), "not a folder");
    // The same check writes a second time, so its errors have to outlast the first write.
    const QStringList failures = check.writeErrorFiles();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("Не удалось записать файл ошибок \"") +
                                       QDir::toNativeSeparators(TReceptionCheck::errorFilePath(path))))
        << failures[0].toStdString();
}

// The time left is estimated once more than 512 documents are done, while the current file is not the
// whole run's.
TEST(ReceptionEstimate, ShownOnlyWhenTheDocumentsDoneSayEnough)
{
    // The expected values follow elapsed * (total - done) / done, where done is fileDocNo +
    // docsProcessed. Last case: 1000 ms for 1000 of 4000 documents leaves 1000 * 3000 / 1000 =
    // 3000 ms. The fifth case has 600 done but a total of 0, so there is nothing to measure
    // against.
    struct TCase
    {
        std::int64_t total, fileDocNo, docsProcessed, elapsed;
        std::optional<std::int64_t> left;
    } cases[] = {
        {2000, 500, 500, 10000, 10000}, // half done in 10 s
        {2000, 12, 500, 10000, std::nullopt}, // 512 done: not yet
        {2000, 0, 1000, 10000, std::nullopt}, // between files
        {600, 600, 0, 10000, std::nullopt}, // one file, its last document
        {0, 600, 0, 10000, std::nullopt},
        {4000, 1000, 0, 1000, 3000},
    };
    for (const TCase& c : cases) {
        TCheckProgress p;
        p.TotalDocCount = c.total;
        p.FileDocNo = c.fileDocNo;
        p.DocsProcessed = c.docsProcessed;
        EXPECT_EQ(TReceptionCheck::remainingMs(c.elapsed, p), c.left) << c.total << " " << c.fileDocNo;
    }
}
