/*
 * Drives the record editing form as a user would, over real data sets and a test database. A test
 * puts a data set into insert or edit state, builds a card on it and passes runCard the actions to
 * perform while the modal loop runs; these type into the editors and press the buttons found by
 * object name. Afterwards it compares the dialog's result, the data set's state and the stored
 * row. The books' data sets are shared through the fixture, so the current row and any rows saved
 * in one step carry over to the next.
 */
#include "MessageBoxAnswerer.h"
#include "ProgramDbFixture.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "core/ufrmEditRecordForm.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbCheckBox.h"
#include "platform/grid/DbDateEdit.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/DbNumberEdit.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// The text comes back in upper case with everything from WHERE up to a GROUP BY, or up to the end,
// removed. An ORDER BY after the conditions goes with them, but stays when there are none.
// ANYWHERE_X shows that WHERE counts only as a whole word, and the last case that a line feed or a
// tab may stand around it.
TEST(ClichesSelectTextTest, CutsTheConditionsAndKeepsTheGrouping)
{
    const struct
    {
        const char* select;
        const char* expected;
    } cases[] = {
        {"select * from KBK_TBL where IS_ACTIVE = 1 order by CODE", "SELECT * FROM KBK_TBL "},
        {"select CODE from KBK_TBL order by CODE", "SELECT CODE FROM KBK_TBL ORDER BY CODE"},
        {"select CODE, count(*) from T where A = 1 group by CODE",
         "SELECT CODE, COUNT(*) FROM T  GROUP BY CODE"},
        {"select ANYWHERE_X from T where A = 1", "SELECT ANYWHERE_X FROM T "},
        {"select A from T\nwhere\tB = 2", "SELECT A FROM T\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClichesSelectText(QString::fromUtf8(c.select)), QString::fromUtf8(c.expected)) << c.select;
}

// The caption and the text are both required, and without either one the tip is empty. Pairs of
// hashes become line breaks, while markup characters in the caption and text come out as entities
// and are shown literally. The optional third argument puts a picture in front.
TEST(HintToolTipTest, NeedsBothKeysAndBreaksLinesAtDoubleHashes)
{
    EXPECT_EQ(HintToolTip(QStringLiteral("Код"), QStringLiteral("a##b")),
              QStringLiteral("<b>Код</b><br>a<br>b"));
    EXPECT_EQ(HintToolTip({}, QStringLiteral("a")), QString());
    EXPECT_EQ(HintToolTip(QStringLiteral("Код"), {}), QString());
    EXPECT_EQ(HintToolTip(QStringLiteral("<x>"), QStringLiteral("a & b"), QStringLiteral("i.png")),
              QStringLiteral("<img src=\"i.png\">&nbsp;<b>&lt;x&gt;</b><br>a &amp; b"));
}

// The editor of a КБК as the book would lay it out.
class KbkCard : public TfrmEditRecordForm
{
public:
    // noCliches is handed to the base form; the tests that look at the suggestion lists choose it,
    // the others leave it off.
    KbkCard(TDbContext& ctx, fb::DataSet& ds, bool noCliches = false)
        : TfrmEditRecordForm(&ctx, nullptr, noCliches, ds)
    {
        // This name is also the section of hints.ini and appears in the log, so the hint and
        // cliche tests depend on it.
        setObjectName(QStringLiteral("frmNhiKBK"));
        setWindowTitle(QStringLiteral("Код бюджетной классификации"));
        // The layout and the editors belong to the panel, which deletes them with the card. The
        // pointers kept below do not own them.
        auto* form = new QFormLayout(pnlPanel());
        code = add<grid::DbLineEdit>(form, "edtCODE", "CODE", "Код");
        name = add<grid::DbLineEdit>(form, "edtNAME", "NAME", "Наименование");
        active = add<grid::DbCheckBox>(form, "chkIS_ACTIVE", "IS_ACTIVE", "");
        active->setText(QStringLiteral("Действует"));
    }

    // Creates an editor of the given type, binds it to a column and adds it as a row. The object
    // name matters as well: hints.ini finds its entries by it, as in edtCODE_Caption. Labels hold
    // Cyrillic and are read as UTF-8; the other names are plain ASCII.
    template <class Editor>
    Editor* add(QFormLayout* form, const char* objectName, const char* field, const char* label)
    {
        auto* e = new Editor(pnlPanel());
        e->setObjectName(QString::fromLatin1(objectName));
        e->setDataField(QString::fromLatin1(field));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    }

    grid::DbLineEdit* code;
    grid::DbLineEdit* name;
    grid::DbCheckBox* active;
};

// Runs the card modally; act runs once it shows, as the user's hands.
int runCard(QDialog& card, const std::function<void()>& act)
{
    // Has to be queued before exec(), which blocks until the card closes. The zero timer fires
    // once the card's event loop runs. act must therefore close the card by some route, or exec()
    // does not return.
    QTimer::singleShot(0, &card, act);
    return card.exec();
}

void click(QDialog& card, const char* button)
{
    // The click is handled before click() returns, so a caller can look at the card's state on its
    // next line. A disabled button ignores it.
    card.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

class EditRecordFormTest : public ProgramDbFixture
{
protected:
    // The data set that belongs to the books, not a copy: locating, editing or appending here
    // changes what the rest of the test sees.
    fb::DataSet& kbk() { return state.books.fibdsNhiKBK; }
    bool locateCode(const QString& code) { return kbk().locate(QStringLiteral("CODE"), code); }
    // Asks the database itself rather than the data set's rows, and gives a null value when no row
    // has the code. The column name is put in as text because SQL parameters cannot stand for
    // identifiers; the code is bound.
    fb::Value dbValue(const QString& column, const QString& code)
    {
        return queryValue(QStringLiteral("select %1 from KBK_TBL where CODE = ?").arg(column), {code});
    }
};

// The cases run in order and build on one another. The first saved row is renamed by "edit, save"
// and must keep that name after "edit, close with changes"; the row added as inactive is switched
// on later. Moving or removing a case changes what the later ones find.
TEST_F(EditRecordFormTest, SavesCancelsAndKeepsARefusedRowAsTyped)
{
    enum class Way
    {
        Save,
        Cancel,
        Close,
        Escape
    };
    const struct
    {
        const char* what;
        bool insert;
        const char* locate; // the row edited
        const char* code;
        const char* name; // nullptr: left as it is
        // An int, so true and false in the table become 1 and 0, and -1 is left to mean that the
        // box is not touched.
        int active;       // 0, 1, or -1: the box left as the card shows it
        Way way;
        int result;
        const char* storedName; // in the database afterwards; nullptr: no row of that code
        int storedActive;
    } cases[] = {
        {"add, save", true, nullptr, "18210102010011000110", "НДФЛ", true, Way::Save, QDialog::Accepted,
         "НДФЛ", 1},
        {"add, the box left as shown: a new code is in force", true, nullptr, "18210102050011000110", "Новый",
         -1, Way::Save, QDialog::Accepted, "Новый", 1},
        {"add an inactive one: the flag is 0", true, nullptr, "18210102020011000110", "Старый", false,
         Way::Save, QDialog::Accepted, "Старый", 0},
        {"add, cancel", true, nullptr, "18210102030011000110", "Не нужен", true, Way::Cancel,
         QDialog::Rejected, nullptr, 0},
        {"add, Esc", true, nullptr, "18210102040011000110", "Не нужен", true, Way::Escape, QDialog::Rejected,
         nullptr, 0},
        {"edit, save", false, "18210102010011000110", "18210102010011000110", "НДФЛ с доходов", true,
         Way::Save, QDialog::Accepted, "НДФЛ с доходов", 1},
        {"edit, switch on again", false, "18210102020011000110", "18210102020011000110", nullptr, true,
         Way::Save, QDialog::Accepted, "Старый", 1},
        {"edit, close with changes", false, "18210102010011000110", "18210102010011000110", "Брошено", false,
         Way::Close, QDialog::Rejected, "НДФЛ с доходов", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The data set is put into insert or edit state before the card is built on it, and the
        // card has to bring it back to Browse whichever way it is closed.
        if (c.insert) {
            kbk().append();
        } else {
            ASSERT_TRUE(locateCode(QString::fromUtf8(c.locate)));
            kbk().edit();
        }
        KbkCard card(state.ctx, kbk());
        const int result = runCard(card, [&] {
            card.code->setText(QString::fromUtf8(c.code));
            if (c.name)
                card.name->setText(QString::fromUtf8(c.name));
            // Skipped for -1, which shows that a new code is stored as active although nobody
            // ticked the box.
            if (c.active >= 0)
                card.active->setChecked(c.active == 1);
            switch (c.way) {
            case Way::Save:
                click(card, "btnSave");
                break;
            case Way::Cancel:
                click(card, "btnCancel");
                break;
            case Way::Close:
                card.close();
                break;
            case Way::Escape: {
                // Sent straight to the card, so the result does not depend on which window has the
                // focus.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&card, &esc);
                break;
            }
            }
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(kbk().state(), fb::DataSet::State::Browse);
        // Looked up by the typed code, so a cancelled insert must give a null here and must also
        // be absent from the data set.
        const fb::Value stored = dbValue(QStringLiteral("NAME"), QString::fromUtf8(c.code));
        if (!c.storedName) {
            EXPECT_TRUE(stored.isNull());
            EXPECT_FALSE(locateCode(QString::fromUtf8(c.code)));
        } else {
            EXPECT_EQ(stored.toString(), QString::fromUtf8(c.storedName));
            EXPECT_EQ(dbValue(QStringLiteral("IS_ACTIVE"), QString::fromUtf8(c.code)).toInt64(),
                      c.storedActive);
            // The data set is checked besides the database, because a rejected edit must also
            // restore the row in memory.
            ASSERT_TRUE(locateCode(QString::fromUtf8(c.code)));
            EXPECT_EQ(kbk().value(QStringLiteral("NAME")).toString(), QString::fromUtf8(c.storedName));
        }
    }
}

TEST_F(EditRecordFormTest, ADuplicateCodeRefusedByTheServerKeepsTheCardOpenWithTheRowAsTyped)
{
    const int rowsBefore = kbk().totalRowCount();
    kbk().append();
    KbkCard card(state.ctx, kbk());
    // These are filled while the card is still open. After Cancel the refused row is gone, and
    // neither its state nor its values could be read.
    bool openAfterRefusal = false;
    fb::Value typedCode, typedName;
    fb::DataSet::State stateAfterRefusal{};
    const int result = runCard(card, [&] {
        card.code->setText(QStringLiteral("0")); // the unknown code's row holds it already
        card.name->setText(QStringLiteral("Дубль"));
        click(card, "btnSave");
        openAfterRefusal = card.isVisible();
        stateAfterRefusal = kbk().state();
        typedCode = kbk().value(QStringLiteral("CODE"));
        typedName = kbk().value(QStringLiteral("NAME"));
        // Needed to end the modal loop, since the refused save leaves the card open.
        click(card, "btnCancel");
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(stateAfterRefusal, fb::DataSet::State::Insert);
    EXPECT_EQ(typedCode.toString(), QStringLiteral("0"));
    EXPECT_EQ(typedName.toString(), QStringLiteral("Дубль"));
    EXPECT_EQ(result, QDialog::Rejected);
    // The cancelled row must leave no trace in the data set; the log has to name the violated
    // constraint, and the database still holds one row with this code.
    EXPECT_EQ(kbk().totalRowCount(), rowsBefore);
    EXPECT_TRUE(log().contains(QStringLiteral("UNQ_KBK_CODE"))) << log().toStdString();
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from KBK_TBL where CODE = '0'")).toInt64(), 1);
}

// A card over a table of dates and numbers.
class AmountsCard : public TfrmEditRecordForm
{
public:
    // Cliches are switched off, as this card is about dates and numbers only. Amount and count use
    // the same editor class, so the different limits the test expects come from the column types:
    // four decimals for numeric(18, 4), none for integer.
    AmountsCard(TDbContext& ctx, fb::DataSet& ds) : TfrmEditRecordForm(&ctx, nullptr, true, ds)
    {
        auto* form = new QFormLayout(pnlPanel());
        date = new grid::DbDateEdit(pnlPanel());
        date->setDataField(QStringLiteral("START_DATE"));
        amount = new grid::DbNumberEdit(pnlPanel());
        amount->setDataField(QStringLiteral("AMOUNT"));
        count = new grid::DbNumberEdit(pnlPanel());
        count->setDataField(QStringLiteral("CNT"));
        form->addRow(QStringLiteral("Дата"), date);
        form->addRow(QStringLiteral("Сумма"), amount);
        form->addRow(QStringLiteral("Количество"), count);
    }
    grid::DbDateEdit* date;
    grid::DbNumberEdit* amount;
    grid::DbNumberEdit* count;
};

// Each typed text is either stored exactly or refused with one message, and a refused one leaves
// the row as it was. The cases on row A follow one another: it starts as 05.03.2024, 12.5 and 7,
// is cleared, gets 01.02.2025, 1234.5 and 3, and must still hold these after each refusal.
TEST_F(EditRecordFormTest, DatesAndNumbersTakeNullsExactAmountsAndRefuseWhatTheyCannotHold)
{
    // "recreate" replaces a table left by an earlier run, so the single row inserted next is the
    // only one.
    execSql(QStringLiteral("recreate table EDITOR_TEST_TBL (ID D_ID not null primary key, START_DATE date, "
                           "AMOUNT numeric(18, 4), CNT integer)"));
    execSql(QStringLiteral("insert into EDITOR_TEST_TBL values ('A', '2024-03-05', 12.5, 7)"));
    fb::DataSet ds;
    ds.setDatabase(state.ctx.fibdbVetlan);
    ds.setTransaction(state.ctx.fibtaRead);
    ds.setUpdateTransaction(state.ctx.fibtaWrite);
    ds.setSelectSql(QStringLiteral("select ID, START_DATE, AMOUNT, CNT from EDITOR_TEST_TBL"));
    ds.setUpdateTable(QStringLiteral("EDITOR_TEST_TBL"));
    // The card has no editor for ID, which is a not null primary key. The new row gets its value
    // here, before the card opens.
    ds.events.afterInsert = [](fb::DataSet& d) {
        EnsureRecordId(d);
    };
    // The transaction is shared with the rest of the program state and may be running already.
    if (!state.ctx.fibtaRead.isActive())
        state.ctx.fibtaRead.start();
    ds.open();

    const struct
    {
        const char* what;
        bool insert;
        // A null pointer and an empty text differ: the first leaves the editor alone, the second
        // clears it and has to store a null.
        const char *date, *amount, *count; // typed; nullptr: left as shown
        const char* message;               // the box that keeps the card open; nullptr: saved
        const char *storedDate, *storedAmount, *storedCount; // "" null
    } cases[] = {
        {"the shown row reads back", false, nullptr, nullptr, nullptr, nullptr, "05.03.2024", "12.5000", "7"},
        {"cleared editors write nulls", false, "", "", "", nullptr, "", "", ""},
        {"typed in the user's way", false, "01.02.2025", "1 234,5", "3", nullptr, "01.02.2025", "1234.5000",
         "3"},
        {"a blank new row stays null", true, nullptr, nullptr, nullptr, nullptr, "", "", ""},
        {"no such date", false, "31.02.2024", nullptr, nullptr, "Значение «31.02.2024» не является датой",
         "01.02.2025", "1234.5000", "3"},
        {"more decimals than kept", false, nullptr, "1,23456", nullptr,
         "В поле можно ввести не больше 4 знаков после запятой: «1,23456»", "01.02.2025", "1234.5000", "3"},
        {"a fraction in a count", false, nullptr, nullptr, "2.5",
         "В поле можно ввести только целое число: «2.5»", "01.02.2025", "1234.5000", "3"},
        {"not a number", false, nullptr, "abc", nullptr, "Значение «abc» не является числом", "01.02.2025",
         "1234.5000", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes back to row A each time, because the case that appends leaves another row current.
        ASSERT_TRUE(ds.locate(QStringLiteral("ID"), QStringLiteral("A")));
        if (c.insert)
            ds.append();
        else
            ds.edit();
        // Taken before the card opens, so that the row can be found again after saving, a newly
        // added one too. Trimming keeps any padding out of the query parameter.
        const QString id = ds.value(QStringLiteral("ID")).toString().trimmed();
        AmountsCard card(state.ctx, ds);
        // Has to exist before the card runs: a refusal opens a message box inside the click, and
        // unless something answers it the test would wait there. It also collects the texts
        // compared below.
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        bool openAfterSave = false;
        runCard(card, [&] {
            if (c.date)
                card.date->setText(QString::fromUtf8(c.date));
            if (c.amount)
                card.amount->setText(QString::fromUtf8(c.amount));
            if (c.count)
                card.count->setText(QString::fromUtf8(c.count));
            click(card, "btnSave");
            openAfterSave = card.isVisible();
            // A card that saved has already closed; only one held open by a message needs Cancel
            // to end the loop.
            if (openAfterSave)
                click(card, "btnCancel");
        });
        EXPECT_EQ(openAfterSave, c.message != nullptr);
        // The list must equal exactly one message, so a second box for the same refusal would fail
        // as well.
        if (c.message) {
            EXPECT_EQ(answerer.texts, QStringList{QString::fromUtf8(c.message)});
        } else {
            EXPECT_TRUE(answerer.texts.isEmpty());
        }
        // A null reads as an empty text, which is what "" in the table stands for.
        auto stored = [&](const char* column) {
            return queryValue(QStringLiteral("select %1 from EDITOR_TEST_TBL where ID = ?")
                                  .arg(QLatin1String(column)),
                              {id})
                .toString();
        };
        EXPECT_EQ(stored("START_DATE"), QString::fromUtf8(c.storedDate));
        EXPECT_EQ(stored("AMOUNT"), QString::fromUtf8(c.storedAmount));
        EXPECT_EQ(stored("CNT"), QString::fromUtf8(c.storedCount));
    }
}

// The lookup has to leave out inactive rows without filtering the data set itself, because other
// views show the same rows. A filter set on the shared data set would shorten the list view too.
TEST_F(EditRecordFormTest, ALookupListsRowsInForceWhileAListOverTheSameRowsKeepsAll)
{
    execSql(QStringLiteral("insert into KBK_TBL (ID, CODE, NAME, IS_ACTIVE) values "
                           "('K1', '10000000000000000110', 'Действующий', 1)"));
    execSql(QStringLiteral("insert into KBK_TBL (ID, CODE, NAME, IS_ACTIVE) values "
                           "('K2', '20000000000000000110', 'Отмененный', 0)"));
    // The two rows were inserted by direct SQL, so the books are opened after that to have them.
    state.books.open(state.ctx);
    grid::DataView list(kbk()); // a book window over the shared rows
    const int listed = list.rowCount();
    ASSERT_EQ(listed, queryValue(QStringLiteral("select count(*) from KBK_TBL")).toInt64());
    const int inForce =
        queryValue(QStringLiteral("select count(*) from KBK_TBL where IS_ACTIVE = 1")).toInt64();

    fb::DataSet& percents = state.books.fibdsNhiPercents;
    percents.append();
    TfrmEditRecordForm card(&state.ctx, nullptr, true, percents);
    // Parented to the form's panel but put in no layout, as only its contents matter here.
    auto* lookup = new grid::DbLookupCombo(card.pnlPanel());
    lookup->setDataField(QStringLiteral("KBK_ID"));
    lookup->setListFields(QStringLiteral("CODE;NAME"));
    lookup->setColumnTitles({QStringLiteral("Код"), QStringLiteral("Наименование")});
    lookup->setListDataSet(&kbk());
    QStringList offered;
    // Measured while the card is open, since a filter set for its lifetime and lifted on closing
    // would not show afterwards.
    int listedWhileOpen = 0;
    runCard(card, [&] {
        for (int i = 0; i < lookup->count(); ++i)
            offered << lookup->itemText(i);
        listedWhileOpen = list.rowCount();
        const int k1 = lookup->findText(QStringLiteral("10000000000000000110"));
        lookup->setCurrentIndex(k1);
        // setCurrentIndex() alone does not emit activated(), which QComboBox sends only for a
        // choice by the user. The signal is sent by hand so that the choice reaches the record.
        emit lookup->activated(k1);
        // The field takes the ID of the chosen row, while the combo shows its code.
        EXPECT_EQ(percents.value(QStringLiteral("KBK_ID")).toString().trimmed(), QStringLiteral("K1"));
        EXPECT_EQ(lookup->currentText(), QStringLiteral("10000000000000000110"));
        click(card, "btnCancel");
    });
    // Equal counts also rule out a blank extra entry or a row offered twice.
    EXPECT_EQ(offered.size(), inForce);
    EXPECT_TRUE(offered.contains(QStringLiteral("10000000000000000110")));
    EXPECT_FALSE(offered.contains(QStringLiteral("20000000000000000110")));
    EXPECT_EQ(listedWhileOpen, listed);
    EXPECT_EQ(list.rowCount(), listed);
    EXPECT_FALSE(kbk().isFiltered());
    EXPECT_EQ(kbk().recordCount(), listed);
}

TEST_F(EditRecordFormTest, ClichesAndTooltipsFollowTheSettingsAndAreBuiltAnewEachShow)
{
    // edtCODE has both a caption and a text and gets a tip. edtNAME has a text only, so its tip
    // must stay empty.
    writeFile(
        QStringLiteral("hints.ini"),
        QStringLiteral("[frmNhiKBK]\r\nedtCODE_Caption=Код\r\nedtCODE_Text=Двадцать знаков##без точек\r\n"
                       "edtNAME_Text=Без заголовка\r\n"));
    execSql(QStringLiteral(
        "insert into KBK_TBL (ID, CODE, NAME) values ('C1', '30000000000000000110', 'Налог')"));
    state.books.open(state.ctx);
    // Opens the card on the row with code 0 and hands back what its editors hold. The second pass
    // overwrites the first, so the values checked later are those of the second showing, where
    // suggestions added again would appear twice.
    auto shown = [&](bool noCliches, QStringList& codes, QString& codeTip, QString& nameTip) {
        ASSERT_TRUE(locateCode(QStringLiteral("0")));
        kbk().edit();
        KbkCard card(state.ctx, kbk(), noCliches);
        for (int pass = 0; pass < 2; ++pass) // shown twice: nothing doubles
            runCard(card, [&] {
                codes = card.code->mruItems();
                codeTip = card.code->toolTip();
                nameTip = card.name->toolTip();
                // The first editor on the form has the focus on each showing.
                EXPECT_EQ(card.focusWidget(), card.code);
                card.reject();
            });
    };
    QStringList codes;
    QString codeTip, nameTip;
    shown(false, codes, codeTip, nameTip);
    QStringList allCodes;
    // Collects the codes in the data set's own row order. The comparison below therefore fixes the
    // order of the suggestions as well as their number.
    for (int row = 0; row < kbk().totalRowCount(); ++row)
        allCodes << kbk().rowValue(row, kbk().fieldIndex(QStringLiteral("CODE"))).toString();
    EXPECT_EQ(codes, allCodes);
    EXPECT_TRUE(codes.contains(QStringLiteral("30000000000000000110")));
    EXPECT_TRUE(codeTip.startsWith(QStringLiteral("<img src=\"data:image/png;base64,")))
        << codeTip.toStdString();
    EXPECT_TRUE(codeTip.endsWith(QStringLiteral("&nbsp;<b>Код</b><br>Двадцать знаков<br>без точек")));
    EXPECT_EQ(nameTip, QString());

    // First way to switch cliches off: the constructor's flag, with the settings untouched.
    shown(true, codes, codeTip, nameTip);
    EXPECT_TRUE(codes.isEmpty());

    // Second way: stored parameters, with noCliches false again so that only they can empty the
    // list. The two spellings of false show that letter case does not matter.
    SetParameter(state.ctx, QStringLiteral("LOAD_CLICHES"), QStringLiteral("Клише"), QStringLiteral("STRING"),
                 QStringLiteral("FALSE"));
    SetParameter(state.ctx, QStringLiteral("LOAD_TOOLTIPS"), QStringLiteral("Подсказки"),
                 QStringLiteral("STRING"), QStringLiteral("False"));
    shown(false, codes, codeTip, nameTip);
    EXPECT_TRUE(codes.isEmpty());
    EXPECT_EQ(codeTip, QString());
}

// The first WHERE stands inside the sub-select, so cutting there leaves a parenthesis open and the
// server rejects the text. This must cost only the suggestions: the card still opens and shows the
// current row.
TEST_F(EditRecordFormTest, ClichesThatCannotBeReadAreLoggedAndTheCardOpensWithoutThem)
{
    fb::DataSet ds;
    ds.setDatabase(state.ctx.fibdbVetlan);
    ds.setTransaction(state.ctx.fibtaRead);
    ds.setUpdateTransaction(state.ctx.fibtaWrite);
    // Cut before the sub-select's WHERE, the select no longer parses.
    ds.setSelectSql(
        QStringLiteral("select K.ID, K.CODE, K.NAME, K.IS_ACTIVE, (select count(*) from KBK_TBL X "
                       "where X.CODE < K.CODE) as N from KBK_TBL K"));
    ds.setUpdateTable(QStringLiteral("KBK_TBL"));
    if (!state.ctx.fibtaRead.isActive())
        state.ctx.fibtaRead.start();
    ds.open();
    ds.edit();
    KbkCard card(state.ctx, ds);
    bool shown = false;
    runCard(card, [&] {
        shown = card.isVisible();
        EXPECT_TRUE(card.code->mruItems().isEmpty());
        // The editor is still bound to the record and shows its code, though the suggestions
        // failed to load.
        EXPECT_EQ(card.code->text(), QStringLiteral("0"));
        card.reject();
    });
    EXPECT_TRUE(shown);
    // The log entry names the card by its object name, which tells which form lost its
    // suggestions.
    EXPECT_TRUE(log().contains(QStringLiteral("Cliches not loaded for frmNhiKBK: "))) << log().toStdString();
}

} // namespace

// A row the server took whose refresh then failed is saved: the card closes as saved, its error logged.
TEST_F(EditRecordFormTest, ARowPostedWhoseRefreshFailedClosesAsSaved)
{
    const QString code = QStringLiteral("18210102060011000110");
    // The refresh select names a table that does not exist, so the insert itself succeeds and only
    // reading the row back fails.
    kbk().setRefreshSql(QStringLiteral("select * from NO_SUCH_TABLE where ID = :ID"));
    kbk().append();
    KbkCard card(state.ctx, kbk());
    bool stayedOpen = false;
    const int result = runCard(card, [&] {
        card.code->setText(code);
        card.name->setText(QStringLiteral("Сохранён без обновления"));
        click(card, "btnSave");
        // Recorded first, then acted on: if the card wrongly stayed open, Cancel ends the loop and
        // the test fails on the flag instead of hanging.
        stayedOpen = card.isVisible();
        if (stayedOpen)
            click(card, "btnCancel");
    });
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(kbk().state(), fb::DataSet::State::Browse);
    // The row must be present both in the data set, although it could not be refreshed, and in the
    // database. The failed refresh shows only in the log.
    EXPECT_TRUE(locateCode(code));
    EXPECT_EQ(dbValue(QStringLiteral("NAME"), code).toString(), QStringLiteral("Сохранён без обновления"));
    EXPECT_TRUE(log().contains(QStringLiteral("NO_SUCH_TABLE"))) << log().toStdString();
}
