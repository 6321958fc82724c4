// The format check on generated months of the demo region and a real database.
#include "RecordingCheckHost.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Crc.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uFormatCheck.h"
#include "intake/uOktmoRecoding.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QFileInfo>
#include <QTemporaryDir>

// Each test makes a month of files with generate(), runs check() on some of them and reads what
// the run left in the members. findings, passed and failed are overwritten by every check(), while
// host and recoding live as long as the test: a second run adds its questions and failures to the
// first one's unless the test resets host.
class FormatCheckTest : public DemoDbFixture
{
protected:
    void SetUp() override
    {
        // The tables are emptied because registeredCount() counts the whole of VETLAN_FILE_TBL, so
        // a row left from before would change it. The three tables whose rows carry a RESOURCE_ID
        // are cleared ahead of RESOURCE_TBL itself.
        VetlanDbFixture::SetUp();
        for (const char* table : {"CONTENTS_TBL", "CONTENTS_TMP_TBL", "VETLAN_FILE_TBL", "RESOURCE_TBL"})
            execSql(QStringLiteral("delete from ") + QString::fromLatin1(table));
    }

    taxgen::TResult generate(const taxgen::TFaults& faults, int files = 3)
    {
        // Seed and document count are fixed, so the same faults and file count ask the generator
        // for the same month. The files go into m_files, where tests also put their own copies
        // under other names.
        taxgen::TOptions options;
        options.Folder = m_files.path();
        options.Files = files;
        options.Documents = 300;
        options.Seed = 11;
        options.Faults = faults;
        return taxgen::GenerateMonth(options);
    }

    void check(const QStringList& files)
    {
        // A new TFormatCheck for each call: an answer such as "No to all" can hold only for the
        // files of that one run.
        TFormatCheck formatCheck(ctx, host, recoding);
        formatCheck.run(files);
        findings = formatCheck.findings();
        passed = formatCheck.passedFiles();
        failed = formatCheck.failedFiles();
    }

    QString registeredId(const QString& path)
    {
        // The CRC is taken from the file as it is now, so a file changed since its check gives an
        // empty id even though its name is registered.
        return FindLoadedFileId(ctx, path, CRC32Text(FileCRC32(path)));
    }
    std::int64_t registeredCount()
    {
        return queryValue(QStringLiteral("select count(*) from VETLAN_FILE_TBL")).toInt64();
    }
    // The file goes into a finished resource, as a load leaves it.
    void markLoaded(const QString& path, const QString& idFile)
    {
        // The resource id is fixed at R1, so a test can call this once. The update below finds the
        // row by name alone and creates none: the file must have passed check() first, or nothing
        // is linked.
        execSql(QStringLiteral("insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) "
                               "values ('R1', '2024-03-10', 2024, 2, 1)"));
        execSql(QStringLiteral("update VETLAN_FILE_TBL set RESOURCE_ID = 'R1', FILE_IDENT = ?, DOC_COUNT = 100 "
                               "where NAME = ?"),
                {idFile, QFileInfo(path).fileName()});
    }

    QTemporaryDir m_files;
    TRecordingHost host;
    TOktmoRecodingTable recoding;
    TCheckFindings findings;
    int passed = 0, failed = 0;
};

TEST_F(FormatCheckTest, ASeededMonthGivesExactlyItsFaultsAndRegistersNothingThatFailed)
{
    taxgen::TFaults faults;
    faults.BadAmount = faults.UnknownCode = faults.MissingEnd = faults.CutOff = true;
    faults.UnknownOkato = faults.UnknownOktmo = faults.UnknownCategory = faults.UnknownStatus = true;
    faults.UnknownOkved = faults.MissingDate = true;
    // All the faults are spread over three files, the default of generate(), so the counts below
    // are out of three.
    const taxgen::TResult month = generate(faults);
    check(month.Files);

    EXPECT_EQ(findings.UnknownOkato, QStringList{QStringLiteral("65999999999")});
    EXPECT_EQ(findings.UnknownOktmo, QStringList{QStringLiteral("65888888")});
    EXPECT_EQ(findings.UnknownKbk, QStringList{QStringLiteral("18210999999990000110")});
    EXPECT_EQ(findings.UnknownCategories, QStringList{QStringLiteral("77")});
    EXPECT_EQ(findings.UnknownStatuses, QStringList{QStringLiteral("77")});
    EXPECT_TRUE(findings.UnknownOkved.isEmpty()) << "an unknown ОКВЭД is no error of the check";

    // The bad amount, and the document that lost its "@@@": the next one's ИДДОК line is a five-letter
    // attribute that is no indicator code.
    QStringList money;
    for (const TBadMoney& m : findings.BadMoney)
        money << m.Code + QLatin1Char('=') + m.Value;
    // The entries are read by index below, so the count is asserted first, with the whole list as
    // the message.
    ASSERT_EQ(money.size(), 2) << money.join(u' ').toStdString();
    EXPECT_TRUE(money[0].startsWith(QStringLiteral("ИдДок="))) << money[0].toStdString();
    // As the file holds it: the user looks for it there.
    EXPECT_TRUE(money[1].endsWith(QStringLiteral("=12,3a4"))) << money[1].toStdString();
    EXPECT_FALSE(findings.BadMoney[1].DateDoc.isEmpty());

    // Two messages for three failed files: a file can also fail through its findings alone, with
    // nothing reported to the host.
    ASSERT_EQ(host.failures.size(), 2) << host.failures.join(u'\n').toStdString();
    EXPECT_TRUE(host.failures[0].startsWith(QStringLiteral("Отсутствует дата документа '")));
    EXPECT_TRUE(host.failures[0].endsWith(QStringLiteral("' в файле '") + QFileInfo(month.Files[0]).fileName() +
                                          QStringLiteral("'. Файл будет пропущен!")));
    EXPECT_TRUE(host.failures[1].contains(QStringLiteral("Неожиданный конец файла")));
    EXPECT_TRUE(host.failures[1].endsWith(QStringLiteral("Данный файл не прошел контроль.")));
    EXPECT_EQ(failed, 3);
    EXPECT_EQ(passed, 0);
    // With every file failed there must be no row at all, not even one for the documents read
    // before the fault.
    EXPECT_EQ(registeredCount(), 0);
    // The total in the text is passed plus failed, here 0 + 3.
    EXPECT_EQ(TFormatCheck::summaryText(passed, failed), QStringLiteral("Файлов не прошли контроль: 3 из 3."));
}

TEST_F(FormatCheckTest, EveryCleanFileRegistersByNameAndCrcAndAChangedFileIsANewOne)
{
    // The one fault seeded here is the one the check tolerates, so all three files must still
    // pass.
    taxgen::TFaults faults;
    faults.UnknownOkved = true;
    const taxgen::TResult month = generate(faults);
    check(month.Files);
    EXPECT_TRUE(findings.isEmpty());
    EXPECT_TRUE(host.failures.isEmpty()) << host.failures.join(u'\n').toStdString();
    EXPECT_EQ(passed, 3);
    EXPECT_EQ(TFormatCheck::summaryText(passed, failed), QStringLiteral("Ошибок в файлах не обнаружено!"));
    for (const QString& path : month.Files)
        EXPECT_FALSE(registeredId(path).isEmpty()) << path.toStdString();
    EXPECT_EQ(queryValue(QStringLiteral("select FOLDER from VETLAN_FILE_TBL where NAME = ?"),
                         {QFileInfo(month.Files[0]).fileName()})
                  .toString(),
              QDir::toNativeSeparators(m_files.path()));

    // One character more: not the file that was checked.
    QFile file(month.Files[1]);
    // Two more bytes change the CRC and leave the name, so the lookup by both no longer finds the
    // file.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\r\n");
    file.close();
    EXPECT_TRUE(registeredId(month.Files[1]).isEmpty());
    // One answer for each unchanged file. The changed one counts as new and is checked without a
    // question, which is why two answers are enough for three files.
    host.answers = {TRepeatAnswer::No, TRepeatAnswer::No};
    check(month.Files);
    EXPECT_EQ(host.questions.size(), 2) << "only the unchanged files are known";
    EXPECT_FALSE(registeredId(month.Files[1]).isEmpty());
    // Three rows from the first run and one for the new CRC: the row of the old contents stays
    // beside it under the same name.
    EXPECT_EQ(registeredCount(), 4);
}

TEST_F(FormatCheckTest, TheRepeatAnswersAreRememberedForTheRun)
{
    const taxgen::TResult month = generate({}, 4);
    check(month.Files);
    // Every file has to be registered before the cases start, since a file that had not passed
    // would raise no question and shift the counts.
    ASSERT_EQ(passed, 4);

    // Questions are those the host gets, checked the files that then pass. In the last case the
    // answers skip the first file, check the second, skip the third and, with "No to all", skip
    // the fourth: 4 questions, 1 file checked.
    struct TCase
    {
        std::deque<TRepeatAnswer> answers;
        int questions, checked;
    } cases[] = {
        {{TRepeatAnswer::NoToAll}, 1, 0},
        {{TRepeatAnswer::YesToAll}, 1, 4},
        {{TRepeatAnswer::No, TRepeatAnswer::Yes, TRepeatAnswer::No, TRepeatAnswer::NoToAll}, 4, 1},
    };
    for (const TCase& c : cases) {
        // A fresh host drops the questions of the case before, which would otherwise be added to
        // this one's count.
        host = {};
        host.answers = c.answers;
        check(month.Files);
        EXPECT_EQ(host.questions.size(), c.questions);
        EXPECT_EQ(passed, c.checked);
        // A skipped file counts neither as passed nor as failed.
        EXPECT_EQ(failed, 0);
    }
    EXPECT_TRUE(host.questions[0].startsWith(QStringLiteral("Файл \"") + QDir::toNativeSeparators(month.Files[0])));
    EXPECT_TRUE(host.questions[0].endsWith(
        QStringLiteral("\" уже успешно проходил контроль формата. Желаете повторить контроль?")));
    // Rechecked files keep to their rows: after all the cases there are still the four of the
    // first run.
    EXPECT_EQ(registeredCount(), 4);
}

TEST_F(FormatCheckTest, ARecheckOfALoadedFileKeepsItsLinkEvenWhenItNowFails)
{
    const taxgen::TResult month = generate({}, 1);
    const QString& path = month.Files[0];
    check(month.Files);
    ASSERT_EQ(passed, 1);
    markLoaded(path, QStringLiteral("6500**20240301100001"));

    check(month.Files); // asked, Yes to all
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(FindLoadedFileResource(ctx, path, CRC32Text(FileCRC32(path))), QStringLiteral("R1"));
    // markLoaded() wrote 100, so this shows that a passing recheck leaves the document count of
    // the load alone. The table holds one row, hence no condition.
    EXPECT_EQ(queryValue(QStringLiteral("select DOC_COUNT from VETLAN_FILE_TBL")).toInt64(), 100);

    // The whole region recoded to a code the book lacks: the file fails now, and stays loaded.
    for (const taxgen::TTerritory& t : taxgen::DemoBook().Territories)
        recoding.Table.insert(QByteArray(t.Oktmo).replace(' ', QByteArray()), "65777777");
    // The table now maps each demo territory's code, its spaces taken out, to one code. Host is
    // renewed so that the failures below are those of this run.
    host = {};
    check(month.Files);
    EXPECT_EQ(failed, 1);
    // The finding names the code after recoding, not the one written in the file, and names it
    // once however many documents carry it.
    EXPECT_EQ(findings.UnknownOktmo, QStringList{QStringLiteral("65777777")});
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures[0].contains(QStringLiteral("уже загружен в базу данных")));
    EXPECT_EQ(FindLoadedFileResource(ctx, path, CRC32Text(FileCRC32(path))), QStringLiteral("R1"));
}

TEST_F(FormatCheckTest, TheSameFileUnderAnotherNameIsAnErrorOfThatFile)
{
    const taxgen::TResult month = generate({}, 2);
    // A copy in the same folder, and an edited copy of a file already loaded.
    const QString copy = QDir(m_files.path()).filePath(taxgen::TaxFileName("65000000", 2, 2024, 9));
    ASSERT_TRUE(QFile::copy(month.Files[0], copy));
    // The order matters: the original passes and registers first, so the copy is the one that
    // meets a known ИДФАЙЛ and fails.
    check({month.Files[0], copy});
    EXPECT_EQ(passed, 1);
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures[0].contains(QStringLiteral("имеет тот же ИДФАЙЛ \"6500**20240301100001\", что и файл \"") +
                                          QFileInfo(month.Files[0]).fileName()))
        << host.failures[0].toStdString();
    EXPECT_TRUE(registeredId(copy).isEmpty());

    markLoaded(month.Files[0], QStringLiteral("6500**20240301100001"));
    QFile::remove(copy);
    QFile edited(month.Files[0]);
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    // The appended line end gives the copy a CRC of its own while its ИДФАЙЛ stays the same. The
    // match with the loaded file therefore has to come from the identifier that markLoaded()
    // stored, not from name or CRC.
    const QByteArray bytes = edited.readAll() + "\r\n";
    edited.close();
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    host = {};
    // The bad copy goes first, so the pass of the second file also shows that the run went on
    // after the failure.
    check({copy, month.Files[1]});
    EXPECT_EQ(passed, 1);
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures[0].contains(QStringLiteral("уже загружен в базу данных под именем \"") +
                                          QFileInfo(month.Files[0]).fileName()))
        << host.failures[0].toStdString();
}

TEST_F(FormatCheckTest, AFileThatCannotBeReadOrRegisteredFailsAndTheRunGoesOn)
{
    const taxgen::TResult month = generate({}, 2);
    const QString cut = QDir(m_files.path()).filePath(taxgen::TaxFileName("65000000", 2, 2024, 8));
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A header that breaks off after two lines, written in the code page of the real files.
    file.write(text::toCp1251(u"ИДФАЙЛ:X\r\nКОЛДОК:1\r\n"));
    file.close();
    check({cut, month.Files[0]});
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(passed, 1);
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures[0].contains(QStringLiteral("заголовок не закрыт строкой")));

    // The registering query now names a table that does not exist, so a file with no fault of its
    // own fails at the database step.
    writeQuery(QStringLiteral("InsertFile_q.sql"), QStringLiteral("insert into NO_SUCH_TBL values (:ID)"));
    host = {};
    check({month.Files[1]});
    EXPECT_EQ(failed, 1);
    ASSERT_EQ(host.failures.size(), 1);
    EXPECT_TRUE(host.failures[0].startsWith(QStringLiteral("Во время проверки файла произошла ошибка:")));
    EXPECT_TRUE(registeredId(month.Files[1]).isEmpty());
}

TEST_F(FormatCheckTest, AnUnknownOktmoIsNoErrorWhenADefaultReplacementIsSet)
{
    taxgen::TFaults faults;
    faults.UnknownOktmo = true;
    const taxgen::TResult month = generate(faults, 1);
    // The code is still missing from the book, but the default now stands in for any code without
    // a replacement of its own, so nothing is left to report.
    recoding.DefaultReplacement = "65999000";
    check(month.Files);
    EXPECT_TRUE(findings.isEmpty());
    EXPECT_EQ(passed, 1);
    // The use of the default is counted under the code found in the file, not under the
    // replacement.
    EXPECT_GE(recoding.countOf("65888888"), 1);
}
