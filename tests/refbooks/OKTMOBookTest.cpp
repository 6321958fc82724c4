/*
 * Exercises the OKTMO book, its card, the settlements list and the address dialog on a demo
 * database, by the actions and buttons that a user has. The database is made once for the suite
 * and shared, so rows that one test commits stay for those that run after it; the program folder
 * with its queries and log is new for each test. Dialogs block their caller, so the code that
 * answers them is queued by a zero timer, ModalHands or MessageBoxAnswerer before the dialog
 * opens. Results are read by SQL in a separate transaction, which sees only what the program has
 * committed.
 */
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "TestFiles.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCreateDatabase.h"
#include "core/uVetlanState.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmVetlanMain.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLineEdit.h"
#include "refbooks/uOKATOs.h"
#include "refbooks/ufrmAddress.h"
#include "refbooks/ufrmNhiOKTMO.h"
#include "refbooks/ufrmNhiOKTMOOKATO.h"
#include "refbooks/ufrmNhiOKTMOOKATOs.h"
#include "refbooks/ufrmNhiOKTMOs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The button is looked up by object name among the children, so it must exist in the given window.
void click(QWidget& w, const char* button)
{
    w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

class OKTMOBookTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Held by a static pointer so that the database outlives the single tests and its folder
        // is removed when the suite ends.
        s_dbDir = std::make_unique<QTemporaryDir>();
        CreateVetlanDatabase(s_dbDir->filePath(QStringLiteral("Demo.fdb")),
                             QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    }
    static void TearDownTestSuite() { s_dbDir.reset(); }

    void SetUp() override
    {
        // The slash at the end is needed because folder and file names are simply appended to this
        // path.
        appPath = m_app.path() + QLatin1Char('/');
        QDir().mkpath(appPath + QStringLiteral("query"));
        QDir().mkpath(appPath + QStringLiteral("Logs"));
        const QDir source(QStringLiteral(VETLAN_SOURCE_DIR "/query"));
        // The queries are copied so that writeQuery() can replace one for a single test and leave
        // the source folder alone.
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), appPath + QStringLiteral("query/") + name);
        SetLogFileName(appPath + QStringLiteral("Logs/Log.log"));
        main = std::make_unique<TfrmVetlanMain>(state);
        state.ctx.appPath = appPath;
        state.ctx.fibdbVetlan.connect({s_dbDir->filePath(QStringLiteral("Demo.fdb")),
                                       QStringLiteral("SYSDBA"),
                                       QStringLiteral("x"),
                                       {}});
        // Needs the connection made just above, and comes before the books are opened.
        execSql(QStringLiteral("delete from PARAMETERS where CODE in ('LOAD_CLICHES', 'LOAD_TOOLTIPS')"));
        state.books.open(state.ctx);
    }
    void TearDown() override
    {
        // The window was built on state, so it goes first, and while the log name still points
        // into this test's folder.
        main.reset();
        SetLogFileName({});
    }

    TDbContext& ctx() { return state.ctx; }
    fb::DataSet& book() { return state.books.fibdsNhiOKTMO; }

    void execSql(const QString& sql, const std::vector<fb::Value>& values = {}) { run(sql, values); }
    fb::Value queryValue(const QString& sql, const std::vector<fb::Value>& values = {})
    {
        return run(sql, values);
    }
    // Blanks are taken out on both sides, so "65 224 810" and "65224810" count as the same code.
    std::int64_t settlements(const QString& okato)
    {
        return queryValue(QStringLiteral(
                              "select count(*) from OKATO_OKTMO_TBL where replace(OKATO_CODE, ' ', '') = ?"),
                          {QString(okato).remove(QLatin1Char(' '))})
            .toInt64();
    }
    // Compares the code as stored, in groups such as "65 602 410". The value is null when there is
    // no such territory.
    fb::Value territoryId(const QString& oktmo)
    {
        return queryValue(QStringLiteral("select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE = ?"),
                          {oktmo});
    }
    // Overwrites the copy in this test's program folder, in Windows-1251.
    void writeQuery(const QString& file, const QString& sql)
    {
        QFile f(appPath + QStringLiteral("query/") + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text::toCp1251(sql));
    }
    // Takes the code in its grouped form and makes its row the current one, which the edit() calls
    // and the card then work on.
    void locate(const QString& oktmo) { ASSERT_TRUE(book().locate(QStringLiteral("OKTMO_CODE"), oktmo)); }

    QString appPath;
    TVetlanState state;
    std::unique_ptr<TfrmVetlanMain> main;

private:
    // Runs one statement in a transaction of its own and commits it, so the program sees the
    // change at once. Values are bound to the '?' marks in order, counted from 0.
    fb::Value run(const QString& sql, const std::vector<fb::Value>& values)
    {
        fb::Transaction t(ctx().fibdbVetlan);
        t.start();
        fb::Statement q(ctx().fibdbVetlan, t);
        q.prepare(sql);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            q.setParam(i, values[i]);
        q.execute();
        // The first column of the first row, or a null value for a statement without columns or a
        // query without rows. It is taken before the commit, which closes the cursor.
        const fb::Value v = q.columnCount() > 0 && !q.row().empty() ? q.value(0) : fb::Value();
        t.commit();
        return v;
    }
    QTemporaryDir m_app;
    static inline std::unique_ptr<QTemporaryDir> s_dbDir;
};

// The level sets how much of the own code counts. With 65 601 000 at level 1 the codes beginning
// with 65 601 stay active; with 65 602 101 at level 2 only that code does; at level 0 the whole
// book stays.
TEST_F(OKTMOBookTest, DeactivationKeepsTheOwnTerritoryByLevelAndRefusesAnEmptySetting)
{
    TfrmNhiOKTMOs list(state);
    // Gives the active codes as one ordered string, so a single comparison shows both a missing
    // code and one too many.
    const auto active = [this] {
        return queryValue(QStringLiteral("select list(OKTMO_CODE, ';') from (select OKTMO_CODE from "
                                         "BUDGET_RECIPIENT_TBL where IS_ACTIVE = 1 order by OKTMO_CODE)"))
            .toString();
    };
    const QString all = active();
    const struct
    {
        const char* code;
        int level;
        QMessageBox::StandardButton answer;
        const char* stillActive; // nullptr: every territory
    } cases[] = {
        {"65 000 000", 0, QMessageBox::Yes, nullptr},
        {"65 601 000", 1, QMessageBox::Yes,
         "65 601 000;65 601 100;65 601 101;65 601 400;65 601 404;65 601 407"},
        {"65 602 101", 2, QMessageBox::Yes, "65 602 101"},
        {"65 602 101", 2, QMessageBox::No, nullptr},
        {"", 0, QMessageBox::Yes, nullptr}, // no own territory: nothing to keep, so nothing goes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SetParameter(ctx(), QStringLiteral("OKTMO_CODE"), QStringLiteral("Код"), QStringLiteral("string"),
                     QString::fromLatin1(c.code));
        // Code and level are set anew for each case, because the command takes both from the
        // running program and not from the list.
        state.login.MunicipalityLevel = c.level;
        {
            // Lives in its own block so that it is gone before the answerer for the activation is
            // made.
            MessageBoxAnswerer answerer(c.answer);
            list.action(QStringLiteral("actDeactivateExcessive"))->trigger();
            // One box in each case: the question whether to go on or, with no code set, the notice
            // that it is missing.
            ASSERT_EQ(answerer.texts.size(), 1);
            if (*c.code == 0) {
                EXPECT_TRUE(answerer.texts[0].startsWith(QStringLiteral("Не задан код ОКТМО")));
            }
        }
        EXPECT_EQ(active(), c.stillActive ? QString::fromLatin1(c.stillActive) : all);
        // The list shows what the database holds.
        locate(QStringLiteral("65 000 000"));
        // This row stays active only in the cases that deactivate nothing, so its flag tells
        // whether the open book was refreshed after the command.
        EXPECT_EQ(book().value(QStringLiteral("IS_ACTIVE")).toInt64(), c.stillActive ? 0 : 1);

        MessageBoxAnswerer restore(QMessageBox::Yes);
        // Puts the whole book back in force, since the next case compares against the full list
        // again.
        list.action(QStringLiteral("actActivateExcessive"))->trigger();
        EXPECT_EQ(restore.texts,
                  QStringList{QStringLiteral("Сейчас будут активированы все ОКТМО. Продолжить?")});
        EXPECT_EQ(active(), all);
    }
    state.login.MunicipalityLevel = 0;
}

// The card saves its own OKATO code as a settlement of the territory as well. One card object goes
// through four rounds; before each, the book is put into append or edit on the row that the card
// is to work on.
TEST_F(OKTMOBookTest, TheCardsOwnOkatoBecomesOneSettlementAndAnotherTerritorysCodeIsRefusedBeforePosting)
{
    book().append();
    TfrmNhiOKTMO card(ctx(), nullptr, true, book());
    ModalHands hands;
    // Starts as true, so the check for false after exec() also shows that the timer's code has
    // run.
    bool settlementsEnabled = true;
    QTimer::singleShot(0, &card, [&] {
        settlementsEnabled = card.action(QStringLiteral("actOKATOs"))->isEnabled();
        card.edtOKTMO_CODE->setText(QStringLiteral("65 602 410"));
        card.edtNAME->setText(QStringLiteral("Новое сельское поселение"));
        card.edtOKATO_CODE->setText(QStringLiteral("65224810"));
        click(card, "btnSave");
    });
    ASSERT_EQ(card.exec(), QDialog::Accepted);
    EXPECT_FALSE(settlementsEnabled); // a territory not yet saved has no settlements
    const fb::Value id = territoryId(QStringLiteral("65 602 410"));
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(settlements(QStringLiteral("65224810")), 1);
    // The settlement takes the territory's name, and the code typed as 65224810 is stored in
    // groups as 65 224 810.
    EXPECT_EQ(queryValue(QStringLiteral("select SETTLEMENT_NAME || '|' || OKATO_CODE from OKATO_OKTMO_TBL "
                                        "where BUDGET_RECIPIENT_ID = ?"),
                         {id})
                  .toString(),
              QStringLiteral("Новое сельское поселение|65 224 810"));

    // Saved again, with the code written in groups: still one.
    locate(QStringLiteral("65 602 410"));
    book().edit();
    QTimer::singleShot(0, &card, [&] {
        settlementsEnabled = card.action(QStringLiteral("actOKATOs"))->isEnabled();
        // Both spellings must lead to the same settlement; a comparison of the bare text would add
        // a second row.
        card.edtOKATO_CODE->setText(QStringLiteral("65 224 810"));
        click(card, "btnSave");
    });
    ASSERT_EQ(card.exec(), QDialog::Accepted);
    EXPECT_TRUE(settlementsEnabled);
    EXPECT_EQ(settlements(QStringLiteral("65224810")), 1);

    // The city district's code, typed without blanks, belongs to another territory: nothing is posted.
    locate(QStringLiteral("65 602 410"));
    book().edit();
    // Stays to the end of the test, so the count of one message further down also shows that the
    // blank code brought up none.
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    bool openAfterRefusal = false;
    QTimer::singleShot(0, &card, [&] {
        card.edtOKATO_CODE->setText(QStringLiteral("65401000"));
        click(card, "btnSave");
        // Taken before reject(), which closes the card: after a refusal both the card and the edit
        // must still be open for a correction.
        openAfterRefusal = card.isVisible() && book().state() == fb::DataSet::State::Edit;
        // The refused save leaves the card open, and exec() returns only once it is closed.
        card.reject();
    });
    EXPECT_EQ(card.exec(), QDialog::Rejected);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(answerer.texts,
              QStringList{QStringLiteral("Указанный код ОКАТО уже соответствует муниципальному "
                                         "образованию \"Городской округ город Зареченск\" с "
                                         "кодом ОКТМО \"65 701 000\".")});
    // The old code is still stored, so the refusal came before the row was posted.
    EXPECT_EQ(queryValue(QStringLiteral("select OKATO_CODE from BUDGET_RECIPIENT_TBL where ID = ?"), {id})
                  .toString(),
              QStringLiteral("65 224 810"));
    EXPECT_EQ(settlements(QStringLiteral("65401000")), 1);

    // A blank code adds nothing and says nothing.
    locate(QStringLiteral("65 602 410"));
    book().edit();
    QTimer::singleShot(0, &card, [&] {
        card.edtOKATO_CODE->setText({});
        click(card, "btnSave");
    });
    ASSERT_EQ(card.exec(), QDialog::Accepted);
    EXPECT_EQ(answerer.texts.size(), 1);
    // The settlement from the earlier saves stays; clearing the code on the card does not take it
    // away.
    EXPECT_EQ(
        queryValue(QStringLiteral("select count(*) from OKATO_OKTMO_TBL where BUDGET_RECIPIENT_ID = ?"), {id})
            .toInt64(),
        1);
}

TEST_F(OKTMOBookTest, OkatoLookupComparesWithoutBlanksAndTakesWildcardsAsCharacters)
{
    const fb::Value city = territoryId(QStringLiteral("65 701 000"));
    // Blanks are ignored wherever they stand. '_' and '%' match only themselves, so 65_01000 finds
    // nothing though it would fit 65401000 as a pattern. The same eight digits followed by 000
    // find the owner too.
    const struct
    {
        const char* code;
        bool found;
    } cases[] = {
        {"65401000", true}, {"65 401 000", true}, {"654 01 000", true},  {"65_01000", false},
        {"65%", false},     {"6540100%", false},  {"65401000000", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!OKATOOwnerElsewhere(ctx(), QString::fromLatin1(c.code), {}).isNull(), c.found) << c.code;
    // The third argument names the territory to leave out, so a card can keep its own code without
    // being refused.
    EXPECT_TRUE(OKATOOwnerElsewhere(ctx(), QStringLiteral("65401000"), city).isNull()); // its own code
    // The load's search by prefix: a final "%" after the code.
    fb::DataSet prefix;
    // In this query '%' does work as a wildcard, unlike in the lookup above, so the caller adds it
    // on purpose.
    OpenNamedDataSet(ctx(), prefix, QStringLiteral("NhiOKTMO_BY_OKATO"), {QStringLiteral("654015%")});
    ASSERT_EQ(prefix.recordCount(), 1);
    EXPECT_EQ(prefix.value(QStringLiteral("BUDGET_RECIPIENT_ID")).toString(), city.toString());
}

TEST_F(OKTMOBookTest, SettlementsOfASavedTerritoryAreAddedWithItAndKeepTheirCodes)
{
    locate(QStringLiteral("65 602 402"));
    const fb::Value territory = book().value(QStringLiteral("ID"));
    book().edit();
    TfrmNhiOKTMO card(ctx(), nullptr, true, book());
    ModalHands hands;
    // Each call queues a hand for the settlements list, and that hand queues one for the editor
    // before it triggers the command, because trigger() does not return while the editor is open.
    // Name and code are captured by value, as the hands run after this call has returned.
    const auto addSettlement = [&hands](const QString& name, const QString& code) {
        hands.when<TfrmNhiOKTMOOKATOs>([&hands, name, code](TfrmNhiOKTMOOKATOs& list) {
            hands.when<TfrmNhiOKTMOOKATO>([name, code](TfrmNhiOKTMOOKATO& editor) {
                editor.edtSETTLEMENT_NAME->setText(name);
                editor.edtOKATO_CODE->setText(code);
                click(editor, "btnSave");
            });
            list.action(QStringLiteral("actAddNew"))->trigger();
        });
    };
    int shownRows = 0;
    addSettlement(QStringLiteral("д. Новая"), QStringLiteral("65224802003"));
    addSettlement(QStringLiteral("п. Лесной"), QStringLiteral("65224899"));
    // Queued last: the two hands before it leave the list open, and this one counts the rows and
    // closes it.
    hands.when<TfrmNhiOKTMOOKATOs>([&](TfrmNhiOKTMOOKATOs& list) {
        shownRows = list.view().rowCount();
        list.action(QStringLiteral("actClose"))->trigger();
    });
    QTimer::singleShot(0, &card, [&] {
        card.action(QStringLiteral("actOKATOs"))->trigger();
        // The card is cancelled, yet the settlements are found in the database below, so they do
        // not depend on the card's save.
        card.reject();
    });
    card.exec();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownRows, 5); // the own code, two settlements of the demo and two new ones
    // An 11-digit code is stored as typed, while the 8-digit 65224899 is found below in groups, as
    // 65 224 899.
    EXPECT_EQ(
        queryValue(QStringLiteral("select BUDGET_RECIPIENT_ID from OKATO_OKTMO_TBL where OKATO_CODE = ?"),
                   {QStringLiteral("65224802003")})
            .toString(),
        territory.toString());
    EXPECT_EQ(
        queryValue(QStringLiteral("select BUDGET_RECIPIENT_ID from OKATO_OKTMO_TBL where OKATO_CODE = ?"),
                   {QStringLiteral("65 224 899")})
            .toString(),
        territory.toString());
    // The card's settlements data set must be closed again once the list is done.
    EXPECT_FALSE(card.fibdsOKATO.isActive());

    // Renamed, the formatted code stays; a code of another territory is refused in the editor too.
    fb::DataSet okato;
    SetUpOKATODataSet(ctx(), okato);
    OpenNamedDataSet(ctx(), okato, QStringLiteral("NhiOktmoOkato"), {territory});
    // The data set was opened by a named query, so the table that post() is to write has to be
    // named.
    okato.setUpdateTable(QStringLiteral("OKATO_OKTMO_TBL"));
    ASSERT_TRUE(okato.locate(QStringLiteral("OKATO_CODE"), QStringLiteral("65 224 899")));
    okato.edit();
    // Only the name is set, so the checks below show that posting the row neither changes the code
    // nor adds a second settlement.
    okato.setValue(QStringLiteral("SETTLEMENT_NAME"), QStringLiteral("п. Лесной-2"));
    okato.post();
    EXPECT_EQ(settlements(QStringLiteral("65224899")), 1);
    EXPECT_EQ(queryValue(QStringLiteral("select OKATO_CODE from OKATO_OKTMO_TBL where SETTLEMENT_NAME = ?"),
                         {QStringLiteral("п. Лесной-2")})
                  .toString(),
              QStringLiteral("65 224 899"));

    // The editor works on the data set's current row, so the new row is appended before the editor
    // is run.
    okato.append();
    TfrmNhiOKTMOOKATO editor(ctx(), nullptr, true, okato);
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    QTimer::singleShot(0, &editor, [&] {
        editor.edtSETTLEMENT_NAME->setText(QStringLiteral("Чужой"));
        editor.edtOKATO_CODE->setText(QStringLiteral("65 401 000"));
        click(editor, "btnSave");
        // Closes the editor after the refusal, without which exec() would not return.
        editor.reject();
    });
    EXPECT_EQ(editor.exec(), QDialog::Rejected);
    EXPECT_EQ(answerer.texts.size(), 1);
    // Still one row, the owner's, so the refused settlement was not stored.
    EXPECT_EQ(settlements(QStringLiteral("65401000")), 1);
}

TEST_F(OKTMOBookTest, AReadOnlySettlementsWindowShowsOnlyNamedSettlementsAndNoCommands)
{
    fb::DataSet okato;
    OpenNamedDataSet(ctx(), okato, QStringLiteral("NhiOktmoOkato"),
                     {territoryId(QStringLiteral("65 601 404"))});
    // Mode 0 is the read-only window, mode 1 the one with commands. Both get the same data set, so
    // the row that is missing in mode 0 is left out by the window and not by the query.
    for (int mode : {0, 1}) {
        TfrmNhiOKTMOOKATOs list(ctx(), nullptr, mode);
        list.BindDataSet(okato);
        list.show();
        EXPECT_EQ(list.view().rowCount(), mode == 0 ? 2 : 3) << mode;
        for (const char* name : {"actAddNew", "actEdit", "actDelete"})
            EXPECT_EQ(list.action(QString::fromLatin1(name))->isVisible(), mode == 1) << name;
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Список НП МО"));
    }
}

TEST_F(OKTMOBookTest, TheAddressIsParsedSavedAndReplacedWithTheCardsSave)
{
    // Another user's card has just made this row and not saved yet: no save here may touch it.
    execSql(QStringLiteral(
        "insert into ADDRESS_TBL (ID, COUNTRY) values ('FOREIGN0000000000000000000000000', '643')"));
    const auto addressCount = [this] {
        return queryValue(QStringLiteral("select count(*) from ADDRESS_TBL")).toInt64();
    };
    // Reads the stored row and not the book's copy. The column name is put into the text because a
    // parameter can stand only for a value.
    const auto stored = [this](const char* field) {
        return queryValue(
            QStringLiteral("select %1 from BUDGET_RECIPIENT_TBL where OKTMO_CODE = '65 601 000'")
                .arg(QString::fromLatin1(field)));
    };
    TfrmNhiOKTMO card(ctx(), nullptr, true, book());
    ModalHands hands;
    // One full round: find the territory, open it for editing, act in the address dialog, then
    // save the card. The row is located and put into edit each time because the save before has
    // posted it. The card's button is clicked after trigger() returns, when the address dialog is
    // closed.
    const auto editAddress = [&](std::function<void(TfrmAddress&)> inDialog) {
        locate(QStringLiteral("65 601 000"));
        book().edit();
        hands.when<TfrmAddress>(inDialog);
        QTimer::singleShot(0, &card, [&] {
            card.action(QStringLiteral("actEditAddress"))->trigger();
            click(card, "btnSave");
        });
        return card.exec();
    };

    // No row yet: the flat text of the demo is parsed into the dialog, and saved as a row.
    QString shownStreet, shownCountry;
    ASSERT_EQ(editAddress([&](TfrmAddress& d) {
                  shownStreet = d.edtStreet->text();
                  shownCountry = d.edtCountry->text();
                  d.edtStreet->setText(QStringLiteral("Ленина, 12"));
                  click(d, "btnSave");
              }),
              QDialog::Accepted);
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shownStreet, QStringLiteral("ЛЕНИНА"));
    EXPECT_EQ(shownCountry, QStringLiteral("643"));
    const fb::Value first = stored("ADDRESS_ID");
    ASSERT_FALSE(first.isNull());
    // The parts are separated by commas, so the comma typed in "Ленина, 12" turns into a blank.
    // Together with the blank after it this gives two, and in capitals the street becomes "ЛЕНИНА
    // 12".
    EXPECT_EQ(stored("ADM_ADDRESS").toString(),
              QStringLiteral("643,999101,65,,Г ОЗЁРСК,,,УЛ ЛЕНИНА  12,10,,,"));
    EXPECT_EQ(queryValue(QStringLiteral("select STREET from ADDRESS_TBL where ID = ?"), {first}).toString(),
              QStringLiteral("ЛЕНИНА  12"));

    // The row found is edited in place.
    ASSERT_EQ(editAddress([&](TfrmAddress& d) {
                  d.edtHouse->setText(QStringLiteral("11"));
                  click(d, "btnSave");
              }),
              QDialog::Accepted);
    // The same ID as before, so no second address row was made for the change.
    EXPECT_EQ(stored("ADDRESS_ID").toString(), first.toString());
    EXPECT_EQ(stored("ADM_ADDRESS").toString(),
              QStringLiteral("643,999101,65,,Г ОЗЁРСК,,,УЛ ЛЕНИНА  12,11,,,"));

    // Emptied, the card keeps no address and its row goes with the save; the other user's stays.
    const std::int64_t before = addressCount();
    ASSERT_EQ(editAddress([&](TfrmAddress& d) {
                  for (QLineEdit* e : d.findChildren<QLineEdit*>())
                      e->clear();
                  click(d, "btnSave");
              }),
              QDialog::Accepted);
    EXPECT_TRUE(stored("ADDRESS_ID").isNull());
    EXPECT_TRUE(stored("ADM_ADDRESS").isNull());
    EXPECT_EQ(addressCount(), before - 1);
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from ADDRESS_TBL where ID = ?"), {first}).toInt64(),
              0);

    // No row and no text: the country alone is saved. Then the insert fails: the text is still composed,
    // but the card refers to no row that is not there.
    ASSERT_EQ(editAddress([&](TfrmAddress& d) { click(d, "btnSave"); }), QDialog::Accepted);
    // Nothing was typed, so 643 is what the dialog offers by itself; the empty parts keep their
    // commas.
    EXPECT_EQ(stored("ADM_ADDRESS").toString(), QStringLiteral("643,,,,,,,,,,,"));
    const fb::Value countryOnly = stored("ADDRESS_ID");
    ASSERT_FALSE(countryOnly.isNull());
    // The '-' appears only if POST_CODE is null, so this shows that an empty field is stored as
    // null and not as empty text.
    EXPECT_EQ(
        queryValue(QStringLiteral("select COUNTRY || coalesce(POST_CODE, '-') from ADDRESS_TBL where ID = ?"),
                   {countryOnly})
            .toString(),
        QStringLiteral("643-"));
    // Takes the address off outside the program, so that the next save has to insert a row again.
    execSql(QStringLiteral("update BUDGET_RECIPIENT_TBL set ADDRESS_ID = null, ADM_ADDRESS = null "
                           "where OKTMO_CODE = '65 601 000'"));
    // The open book still holds the old values; without a refresh the card would go on with the
    // address ID just removed.
    RefreshKeepingPosition(book());
    // Replaces the insert by one that must fail, as its table does not exist.
    writeQuery(QStringLiteral("InsertOKTMOAddress_q.sql"),
               QStringLiteral("insert into NO_SUCH_TABLE (ID) values (:ID)"));
    ASSERT_EQ(editAddress([&](TfrmAddress& d) {
                  d.edtPostCode->setText(QStringLiteral("999102"));
                  click(d, "btnSave");
              }),
              QDialog::Accepted);
    // The failure is shown once and does not stop the card, which was accepted above with its text
    // saved.
    EXPECT_EQ(hands.errors.size(), 1);
    EXPECT_EQ(stored("ADM_ADDRESS").toString(), QStringLiteral("643,999102,,,,,,,,,,"));
    EXPECT_TRUE(stored("ADDRESS_ID").isNull());
    EXPECT_EQ(
        queryValue(
            QStringLiteral("select count(*) from ADDRESS_TBL where ID = 'FOREIGN0000000000000000000000000'"))
            .toInt64(),
        1);
}

} // namespace
