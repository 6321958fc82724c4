/*
 * Drives the classifier windows by their own actions and cards and checks the outcome by SQL, by
 * the row the list stands on and by the log. The helpers trigger an action by name, type into the
 * card it opens and press its save button. A card holds up the call that opened it, so the code
 * that acts on it is queued before the action is triggered. State of the data sets is shared
 * between a window and state.books, which is why a test can watch a row count or an edit state
 * from outside the window.
 */
#include "MessageBoxAnswerer.h"
#include "ProgramDbFixture.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLineEdit.h"
#include "refbooks/ufrmNhiColumns.h"
#include "refbooks/ufrmNhiKBKs.h"
#include "refbooks/ufrmNhiTaxBenefitPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerStatuses.h"
#include "refbooks/ufrmNhiTaxTypes.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

class ClassifierBooksTest : public ProgramDbFixture
{
protected:
    // Gives the state as it was last worked out, so after a change of row call alGridUpdate()
    // first.
    static bool enabled(const TfrmGrid& w, const char* action)
    {
        return w.action(QString::fromLatin1(action))->isEnabled();
    }
    // Runs the list's command; hands, if given, act on the card it opens.
    static void run(TfrmGrid& w, const char* action, const std::function<void(QDialog&)>& hands = {})
    {
        bool cardShown = false;
        // The timer fires when the card's event loop starts inside trigger(), so hands meets an
        // open card. EditForm() is also the timer's context object, so hands may be given only for
        // a book that has an editor.
        if (hands)
            QTimer::singleShot(0, w.EditForm(), [&] {
                cardShown = w.EditForm()->isVisible();
                hands(*w.EditForm());
                // A card that a refused save has left open must be closed here, or trigger() below
                // would not return.
                if (w.EditForm()->isVisible())
                    w.EditForm()->reject();
            });
        w.action(QString::fromLatin1(action))->trigger();
        if (hands) {
            // Without this check a command that opened no card would pass unnoticed, as hands
            // would have done nothing.
            EXPECT_TRUE(cardShown) << action;
        }
    }
    // The editor is found by object name. ASSERT_NE leaves only this helper, so the caller goes on
    // after the failure.
    static void type(QDialog& card, const char* editor, const QString& text)
    {
        auto* edit = card.findChild<grid::DbLineEdit*>(QString::fromLatin1(editor));
        ASSERT_NE(edit, nullptr) << editor;
        edit->setText(text);
    }
    static void save(QDialog& card) { card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click(); }
    // Moves the list to the row with this code; current() and the commands that depend on the row
    // then work from it.
    static void at(TfrmGrid& w, const QString& code)
    {
        ASSERT_TRUE(w.dsGrid.locate(QStringLiteral("CODE"), code)) << code.toStdString();
    }
    static QString current(const TfrmGrid& w, const char* field = "CODE")
    {
        return w.dsGrid.value(w.dsGrid.currentPosition(), w.dsGrid.fieldIndex(QString::fromLatin1(field)))
            .toString();
    }
};

} // namespace

// Every book's list shows fields its data set has, and is editable exactly when it has an editor.
TEST_F(ClassifierBooksTest, EveryBookListsItsOwnDataSetAndIsEditedByItsCard)
{
    // Code 77 goes in before the books are opened, so that the lists have an ordinary row to stand
    // on besides code 0.
    for (const char* table : {"KBK_TBL", "TAXPAYER_CATEGORY_TBL", "TAXPAYER_STATUS_TBL",
                              "TAX_BENEFIT_PAYER_CATEGORY_TBL", "TAX_TYPE_TBL"})
        execSql(QStringLiteral("insert into %1 (CODE, NAME) values ('77', 'Книга')")
                    .arg(QString::fromLatin1(table)));
    state.books.open(state.ctx);
    const struct
    {
        // A factory and not a window, so that a window is built when its turn comes and is gone
        // before the next one is made.
        std::function<TfrmGrid*()> make;
        // Empty for the book that cannot be edited; the checks below take editability from this.
        const char* table;
        int columns;
    } books[] = {
        {[&] { return new TfrmNhiKBKs(state.ctx, state.books.fibdsNhiKBK); }, "KBK_TBL", 3},
        {[&] { return new TfrmNhiTaxPayerCategories(state.ctx, state.books.fibdsNhiTaxPayerCategories); },
         "TAXPAYER_CATEGORY_TBL", 3},
        {[&] { return new TfrmNhiTaxPayerStatuses(state.ctx, state.books.fibdsNhiTaxPayerStatuses); },
         "TAXPAYER_STATUS_TBL", 3},
        {[&] {
             return new TfrmNhiTaxBenefitPayerCategories(state.ctx,
                                                         state.books.fibdsNhiTaxBenefitPayerCategories);
         },
         "TAX_BENEFIT_PAYER_CATEGORY_TBL", 2},
        {[&] { return new TfrmNhiTaxTypes(state.ctx, state.books.fibdsNhiTaxTypes); }, "TAX_TYPE_TBL", 2},
        {[&] { return new TfrmNhiColumns(state.ctx, state.books.fibdsNhiColumns); }, "", 2},
    };
    for (const auto& b : books) {
        std::unique_ptr<TfrmGrid> w(b.make());
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_EQ(w->TableName(), QString::fromLatin1(b.table));
        ASSERT_EQ(w->grid()->columnCount(), b.columns);
        // A negative field index would mean that a column names a field its data set does not
        // have.
        for (int c = 0; c < b.columns; ++c)
            EXPECT_GE(w->grid()->columnField(c), 0) << w->grid()->column(c).fieldName.toStdString();
        EXPECT_GT(w->dsGrid.rowCount(), 0);
        const bool editable = *b.table != '\0';
        EXPECT_EQ(w->EditForm() != nullptr, editable);
        // The position must be set before alGridUpdate(), because editing and deleting depend on
        // the row: they are on at 77 and off at 0.
        if (editable)
            at(*w, QStringLiteral("77"));
        w->alGridUpdate();
        EXPECT_EQ(enabled(*w, "actAddNew"), editable);
        EXPECT_EQ(enabled(*w, "actEdit"), editable);
        EXPECT_EQ(enabled(*w, "actDelete"), editable);
        if (!editable) {
            for (const char* exchange : {"actImport", "actExport"})
                EXPECT_FALSE(enabled(*w, exchange)) << exchange;
            continue;
        }
        // The unknown code's row is neither changed nor deleted.
        at(*w, QStringLiteral("0"));
        w->alGridUpdate();
        EXPECT_FALSE(enabled(*w, "actEdit"));
        EXPECT_FALSE(enabled(*w, "actDelete"));
    }
}

TEST_F(ClassifierBooksTest, AKbkIsAddedChangedAndARepeatedCodeIsRefusedWithTheCardKept)
{
    TfrmNhiKBKs w(state.ctx, state.books.fibdsNhiKBK);
    const QString code = QStringLiteral("18211111111110000110");
    run(w, "actAddNew", [&](QDialog& card) {
        type(card, "edtCode", code);
        type(card, "edtName", QStringLiteral("Новый доход"));
        save(card);
    });
    // Read by SQL and not from the list, so it shows that the card's save reached the table.
    EXPECT_EQ(queryValue(QStringLiteral("select NAME from KBK_TBL where CODE = ?"), {code}).toString(),
              QStringLiteral("Новый доход"));
    // The card's hands never set this flag, so a new code has to become active by itself.
    EXPECT_EQ(queryValue(QStringLiteral("select IS_ACTIVE from KBK_TBL where CODE = ?"), {code}).toInt64(),
              1);
    // The list must stand on the new row, because the edit that follows works on the current one.
    EXPECT_EQ(current(w), code);

    run(w, "actEdit", [&](QDialog& card) {
        type(card, "edtName", QStringLiteral("Доход изменен"));
        save(card);
    });
    EXPECT_EQ(queryValue(QStringLiteral("select NAME from KBK_TBL where CODE = ?"), {code}).toString(),
              QStringLiteral("Доход изменен"));

    const int rows = state.books.fibdsNhiKBK.totalRowCount();
    bool keptOpen = false;
    run(w, "actAddNew", [&](QDialog& card) {
        type(card, "edtCode", code);
        type(card, "edtName", QStringLiteral("Дубль"));
        save(card);
        // Has to be taken inside hands: run() rejects a card that is still open as soon as hands
        // returns.
        keptOpen = card.isVisible();
    });
    EXPECT_TRUE(keptOpen);
    // The database's unique constraint refuses the second row, and its name reaches the log. After
    // the card is closed the appended row must be gone from the data set too, hence the same row
    // count and the Browse state.
    EXPECT_TRUE(log().contains(QStringLiteral("UNQ_KBK_CODE"))) << log().toStdString();
    EXPECT_EQ(state.books.fibdsNhiKBK.totalRowCount(), rows);
    EXPECT_EQ(state.books.fibdsNhiKBK.state(), fb::DataSet::State::Browse);
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from KBK_TBL where CODE = ?"), {code}).toInt64(), 1);
}

// The refresh runs the book's script from the query folder first, so that the list shows what it did; a
// script file that is missing is reported after the list was refreshed.
TEST_F(ClassifierBooksTest, TheKbkRefreshRunsItsScriptAndShowsItsResult)
{
    TfrmNhiKBKs w(state.ctx, state.books.fibdsNhiKBK);
    // The script turns the 14th digit to 0 here: 18210807010011000110 becomes
    // 18210807010010000110.
    const QString full = QStringLiteral("18210807010011000110");
    const QString taken = QStringLiteral("18210102010011000110"); // its keyed form is in the book already
    execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Полный')"), {full});
    execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values ('18210102010010000110', 'Ключ')"));
    execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Занят')"), {taken});
    run(w, "actRefresh");
    EXPECT_FALSE(w.dsGrid.locate(QStringLiteral("CODE"), full));
    at(w, QStringLiteral("18210807010010000110"));
    // The name has followed the code, so the row was changed and not replaced by a new one.
    EXPECT_EQ(current(w, "NAME"), QStringLiteral("Полный"));
    // Its keyed form, 18210102010010000110, has a row of its own, so this code has to stay as it
    // was.
    at(w, taken);

    execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values ('18299999999990000110', 'После')"));
    // With the script gone, the row inserted just above can appear only if the list is refreshed
    // all the same.
    ASSERT_TRUE(QFile::remove(state.ctx.queryDir() + QStringLiteral("UPDATE_KBK.sql")));
    run(w, "actRefresh");
    at(w, QStringLiteral("18299999999990000110"));
    EXPECT_TRUE(log().contains(QStringLiteral("UPDATE_KBK.sql"))) << log().toStdString();
}

// Two full codes that would become one are left as they are and named; the script still brings the other
// codes to their keyed form, and the load's run of it does too.
TEST_F(ClassifierBooksTest, TheKbkScriptLeavesCodesThatWouldBecomeOneAndNamesThem)
{
    TfrmNhiKBKs w(state.ctx, state.books.fibdsNhiKBK);
    // These two differ only in digits 14 and 15, "10" and "21". With both set to 0 they would give
    // the same code, 18210601030100000110.
    const QString tax = QStringLiteral("18210601030101000110"),
                  penalty = QStringLiteral("18210601030102100110");
    const QString plain = QStringLiteral("18210807010011000110");
    for (const QString& code : {tax, penalty, plain})
        execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Полный')"), {code});
    // Must be in place before the refresh, since the message box would otherwise wait for an
    // answer.
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    run(w, "actRefresh");
    const QString named =
        QStringLiteral("КБК ") + tax + QStringLiteral(" и ") + penalty +
        QStringLiteral(" приводятся к одному коду 18210601030100000110: оба оставлены без изменений");
    // One message for the pair, with the two codes in this order, and none for the plain code.
    EXPECT_EQ(boxes.texts, QStringList{named});
    EXPECT_TRUE(log().contains(QStringLiteral("UPDATE_KBK.sql: ") + named)) << log().toStdString();
    at(w, tax);
    at(w, penalty);
    // The plain code was still converted, so the pair that was left alone did not stop the rest of
    // the script.
    at(w, QStringLiteral("18210807010010000110"));
    EXPECT_FALSE(w.dsGrid.locate(QStringLiteral("CODE"), plain));
}
