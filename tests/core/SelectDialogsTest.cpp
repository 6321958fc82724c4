/*
 * Drives the selection dialogs as a user would and checks what they show, which rows they offer
 * and what they return. The fixture fills the tables and then opens the books that some dialogs
 * read. Each dialog call blocks until it is answered, so answerNextDialog has to be called first:
 * its timer finds the visible dialog, records it in a Seen and presses a button. The tests cover
 * the Select functions, their filters over a shared book, and AskAdditionalParameter, which picks
 * a dialog by parameter name.
 */
#include "ProgramDbFixture.h"
#include "core/uAdditionalSvods.h"
#include "core/uCommonProcs_Select.h"
#include "core/ufrmSelectRecord.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbLookupCombo.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// What the user saw in a selection dialog before answering it.
struct Seen
{
    QString caption, label, comboName;
    QStringList offered; // the key of each row offered
    // Both flags start at the opposite of what the tests expect, so a dialog that was never
    // answered fails the checks.
    bool okBeforeChoice = true;
    bool okAfterChoice = false;
};

// Answers the next selection dialog once it shows: chooses the row of the key and presses "Выбрать", or
// presses "Отмена" when the key is empty.
void answerNextDialog(const QString& key, Seen& seen)
{
    // The timer is on the heap because this function returns before the dialog opens. The lambda
    // keeps a reference to seen, so the caller's object must outlive the answer.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, key, &seen] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<TfrmSelectRecord*>(w);
            // The search goes on until a later tick if the dialog does not exist yet or is not on
            // screen.
            if (!dialog || !dialog->isVisible())
                continue;
            // Stopped before anything is clicked, so one call answers one dialog. The lambda runs
            // inside the timer's own signal, so the timer is deleted later, not at once.
            timer->stop();
            timer->deleteLater();
            grid::DbLookupCombo* combo = dialog->combo();
            seen.caption = dialog->windowTitle();
            seen.label = dialog->label()->text();
            seen.comboName = combo->objectName();
            // The key column is looked up by name because the dialogs differ in it: the ОКТМО list
            // is keyed by the code, the others by the ID.
            const int keyField = combo->listView().fieldIndex(combo->keyField());
            for (int p = 0; p < combo->count(); ++p)
                seen.offered << combo->listView().value(p, keyField).toString();
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
            seen.okBeforeChoice = ok->isEnabled();
            // Cancelling leaves okAfterChoice at false, since no row is chosen on this path.
            if (key.isEmpty()) {
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
                return;
            }
            combo->setKeyValue(key);
            // Setting the key in code is not a user's pick, so the signal for one is sent by hand
            // before the state of the OK button is read.
            emit combo->activated(combo->currentIndex());
            seen.okAfterChoice = ok->isEnabled();
            ok->click();
            return;
        }
    });
    timer->start();
}

class SelectDialogsTest : public ProgramDbFixture
{
protected:
    void SetUp() override
    {
        ProgramDbFixture::SetUp();
        // K3 and T2 are inactive and R2 is not loaded: these are the rows the dialogs must leave
        // out. K2 differs from K1 in its first digit so that a filter on the code can tell them
        // apart. Matching on ID lets a row that already exists be updated, not rejected as a
        // duplicate.
        const char* const rows[] = {
            "update or insert into KBK_TBL (ID, CODE, NAME, IS_ACTIVE) values ('K1', '10000000000000000110', "
            "'Налог один', 1) matching (ID)",
            "update or insert into KBK_TBL (ID, CODE, NAME, IS_ACTIVE) values ('K2', '20000000000000000110', "
            "'Налог два', 1) matching (ID)",
            "update or insert into KBK_TBL (ID, CODE, NAME, IS_ACTIVE) values ('K3', '10000000000000000120', "
            "'Отмененный', 0) matching (ID)",
            "update or insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, OKATO_CODE, NAME, IS_ACTIVE) values "
            "('T1', '65 601 000', '65 220 000', 'Район', 1) matching (ID)",
            "update or insert into BUDGET_RECIPIENT_TBL (ID, OKTMO_CODE, OKATO_CODE, NAME, IS_ACTIVE) values "
            "('T2', '65 701 000', '65 230 000', 'Снятый район', 0) matching (ID)",
            "update or insert into TAXPAYER_STATUS_TBL (ID, CODE, NAME) values ('S1', '01', 'Статус') "
            "matching (ID)",
            "update or insert into TAXPAYER_CATEGORY_TBL (ID, CODE, NAME) values ('C1', '7', 'Категория') "
            "matching (ID)",
            "update or insert into OKVED_TBL (ID, CODE, NAME) values ('O1', '01.11', 'Выращивание') matching "
            "(ID)",
            "update or insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) values "
            "('R1', '2024-04-01', 2024, 3, 1) matching (ID)",
            "update or insert into RESOURCE_TBL (ID, STATE_DATE, FOR_YEAR, FOR_MONTH, IS_LOADED) values "
            "('R2', '2024-05-01', 2024, 4, 0) matching (ID)",
        };
        for (const char* sql : rows)
            execSql(QString::fromUtf8(sql));
        // The books are opened after the inserts, so the rows above are there to be read.
        state.books.open(state.ctx);
    }
};

TEST_F(SelectDialogsTest, EachDialogGivesItsChoiceAndNothingOnCancel)
{
    using Ask = std::function<QString()>;
    // Most dialogs appear both for the code and for the ID, chosen by the last argument: with K1
    // picked, false gives 10000000000000000110 and true gives K1. For ОКТМО the row is picked by
    // its code 65 601 000 even when the ID T1 is wanted. The ОКТМО filter '__ ___ 000' also fits
    // 65 701 000, so that row is missing because it is inactive, not because of the filter.
    const struct
    {
        const char* what;
        Ask ask;
        const char* key; // the row chosen; "" cancels
        const char* result;
        const char *caption, *label, *comboName;
        const char* offered;    // a key that must be offered
        const char* notOffered; // a key that must not be
    } cases[] = {
        {"resource", [this] { return SelectResource(state.ctx, QStringLiteral("Месяц сравнения")); }, "R1",
         "R1", "Выбор информационного ресурса", "Месяц сравнения", "cbbResources", "R1", "R2"},
        {"resource, cancel", [this] { return SelectResource(state.ctx, {}); }, "", "",
         "Выбор информационного ресурса", "Информационный ресурс", "cbbResources", "R1", "R2"},
        {"КБК code", [this] { return SelectKBK(state.books, {}, false); }, "K1", "10000000000000000110",
         "Выбор дохода по БК", "Код дохода по БК", "cbbKBK", "K2", "K3"},
        {"КБК id, filtered",
         [this] { return SelectKBK(state.books, QStringLiteral("CODE like '1%'"), true); }, "K1", "K1",
         "Выбор дохода по БК", "Код дохода по БК", "cbbKBK", "K1", "K2"},
        {"КБК, cancel", [this] { return SelectKBK(state.books, {}, false); }, "", "", "Выбор дохода по БК",
         "Код дохода по БК", "cbbKBK", "K1", "K3"},
        {"ОКТМО code", [this] { return SelectOKTMO(state.books, {}, false); }, "65 601 000", "65 601 000",
         "Выбор муниципального образования", "Код муниципального образования", "cbbOKTMO", "65 601 000",
         "65 701 000"},
        {"ОКТМО id",
         [this] { return SelectOKTMO(state.books, QStringLiteral("OKTMO_CODE like '__ ___ 000'"), true); },
         "65 601 000", "T1", "Выбор муниципального образования", "Код муниципального образования", "cbbOKTMO",
         "65 601 000", "65 701 000"},
        {"ОКТМО, cancel", [this] { return SelectOKTMO(state.books, {}, true); }, "", "",
         "Выбор муниципального образования", "Код муниципального образования", "cbbOKTMO", "65 601 000",
         "65 701 000"},
        {"status code", [this] { return SelectTaxPayerStatus(state.ctx, false); }, "S1", "01",
         "Выбор статуса налогоплательщика", "Статус налогоплательщика", "cbbStatus", "S1", ""},
        {"status id", [this] { return SelectTaxPayerStatus(state.ctx, true); }, "S1", "S1",
         "Выбор статуса налогоплательщика", "Статус налогоплательщика", "cbbStatus", "S1", ""},
        {"category code", [this] { return SelectTaxPayerCategory(state.ctx, false); }, "C1", "7",
         "Выбор категории налогоплательщика", "Категория налогоплательщика", "cbbCategory", "C1", ""},
        {"category, cancel", [this] { return SelectTaxPayerCategory(state.ctx, true); }, "", "",
         "Выбор категории налогоплательщика", "Категория налогоплательщика", "cbbCategory", "C1", ""},
        {"ОКВЭД code", [this] { return SelectOKVED(state.ctx, false); }, "O1", "01.11",
         "Выбор вида деятельности", "Вид деятельности по ОКВЭД", "cbbOKVED", "O1", ""},
        {"ОКВЭД id", [this] { return SelectOKVED(state.ctx, true); }, "O1", "O1", "Выбор вида деятельности",
         "Вид деятельности по ОКВЭД", "cbbOKVED", "O1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        // Armed before the call below, which does not return until the dialog is closed.
        answerNextDialog(QString::fromUtf8(c.key), seen);
        EXPECT_EQ(c.ask(), QString::fromUtf8(c.result));
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.label, QString::fromUtf8(c.label));
        EXPECT_EQ(seen.comboName, QString::fromUtf8(c.comboName));
        // Checked for cancelled dialogs too: nothing may be confirmed until a row is chosen.
        EXPECT_FALSE(seen.okBeforeChoice);
        if (*c.key) {
            EXPECT_TRUE(seen.okAfterChoice);
        }
        EXPECT_TRUE(seen.offered.contains(QString::fromUtf8(c.offered)))
            << seen.offered.join(u',').toStdString();
        // Status, category and ОКВЭД have only one test row, so there is none to look for as left
        // out.
        if (*c.notOffered) {
            EXPECT_FALSE(seen.offered.contains(QString::fromUtf8(c.notOffered)));
        }
    }
}

TEST_F(SelectDialogsTest, TheBookWindowKeepsItsFilterAndRowsAfterASelection)
{
    // A second view over the same data set the dialog reads, standing for a book window left open
    // during the selection.
    grid::DataView book(state.books.fibdsNhiKBK);
    book.setFilterText(QStringLiteral("CODE like '1%'"));
    // A copy of the row list, so the comparison after the dialog is with the earlier state and not
    // with the view itself.
    const std::vector<int> shown = book.rows();
    ASSERT_EQ(shown.size(), 2u); // K1 and the inactive K3
    Seen seen;
    answerNextDialog(QStringLiteral("K2"), seen);
    // The filter given here contradicts the book's own: '2%' lets through K2, which the book
    // hides. Were the two shared, either the dialog or the book would show the wrong rows.
    EXPECT_EQ(SelectKBK(state.books, QStringLiteral("CODE like '2%'"), false),
              QStringLiteral("20000000000000000110"));
    EXPECT_EQ(seen.offered, QStringList{QStringLiteral("K2")});
    EXPECT_EQ(book.filterText(), QStringLiteral("CODE like '1%'"));
    EXPECT_EQ(book.rows(), shown);
    // The data set itself carries no filter afterwards, so other views of it are not narrowed by
    // the selection.
    EXPECT_FALSE(state.books.fibdsNhiKBK.isFiltered());
}

TEST_F(SelectDialogsTest, AFilterTheBookCannotUseIsRefusedBeforeTheDialogShows)
{
    // No answer is armed, because the exception has to come before any dialog is on screen.
    EXPECT_THROW(SelectKBK(state.books, QStringLiteral("NO_SUCH_FIELD = 1"), false), std::exception);
}

} // namespace

// Each parameter of an additional summary is asked with its dialog, for the ID or the code.
TEST_F(SelectDialogsTest, EachParameterOfAnAdditionalSummaryHasItsDialog)
{
    // The ending of the name decides the result: KBK_ID gives K1 and KBK_CODE gives
    // 10000000000000000110 for the same row. RESOURCE_ID and PREV_RESOURCE_ID both return R1 and
    // differ only in the label, which is why the label is checked. The last case has an empty key,
    // so the dialog is cancelled and the answer is empty.
    const struct
    {
        const char *parameter, *key, *result, *label;
    } cases[] = {
        {"RESOURCE_ID", "R1", "R1", "Информационный ресурс"},
        {"PREV_RESOURCE_ID", "R1", "R1", "Предыдущий информационный ресурс"},
        {"KBK_ID", "K1", "K1", "Код дохода по БК"},
        {"KBK_CODE", "K1", "10000000000000000110", "Код дохода по БК"},
        {"OKTMO_ID", "65 601 000", "T1", "Код муниципального образования"},
        {"OKTMO_CODE", "65 601 000", "65 601 000", "Код муниципального образования"},
        {"STATUS_ID", "S1", "S1", "Статус налогоплательщика"},
        {"STATUS_CODE", "S1", "01", "Статус налогоплательщика"},
        {"CATEGORY_ID", "C1", "C1", "Категория налогоплательщика"},
        {"CATEGORY_CODE", "C1", "7", "Категория налогоплательщика"},
        {"OKVED_ID", "O1", "O1", "Вид деятельности по ОКВЭД"},
        {"OKVED_CODE", "O1", "01.11", "Вид деятельности по ОКВЭД"},
        {"KBK_CODE", "", "", "Код дохода по БК"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameter);
        Seen seen;
        answerNextDialog(QString::fromUtf8(c.key), seen);
        // The call blocks in the dialog, and seen is filled by the time it returns.
        EXPECT_EQ(AskAdditionalParameter(state, QString::fromLatin1(c.parameter)), QString::fromUtf8(c.result));
        EXPECT_EQ(seen.label, QString::fromUtf8(c.label));
    }
}
