/*
 * Drives the percent list, its card and the bulk copy dialog through their own widgets and
 * actions, then compares the messages, the grid and the rows of PERCENTS_TBL with what is
 * expected. The lists are built over one set of books kept in the fixture's state, which has to be
 * open before any window is made. Modal windows are worked by a handler registered with ModalHands
 * before the action that opens them is triggered, while MessageBoxAnswerer collects the texts of
 * the message boxes. Tests that write rows mostly go behind the window with SQL to read them back,
 * and several delete them at the end.
 */
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "ProgramDbFixture.h"
#include "Screenshot.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/CalcEdit.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/DbNumberEdit.h"
#include "refbooks/uPercents.h"
#include "refbooks/ufrmAddPercents.h"
#include "refbooks/ufrmNhiKBKs.h"
#include "refbooks/ufrmPercentList.h"
#include "refbooks/ufrmPercents.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace {

using namespace std::chrono_literals;

const QString kGroup = QStringLiteral("18210102000000000110");     // characters 12-13 "00"
// Characters 12-13 are "02" here, so the code is accepted where kGroup, with "00" in the same
// place, is refused. The tests that save rows for this code and the two below count from zero, so
// the demo data must not give them any.
const QString kFree = QStringLiteral("18210602010020000110");      // no percents in the demo
const QString kTransport = QStringLiteral("18210604011020000110"); // none either
const QString kLand = QStringLiteral("18210606032040000110");      // none either
const QString kWithAll = QStringLiteral("18210102020010000110");   // its all-territories row is demo data

// Holds the helpers shared by the tests: queries that read a pair straight from the tables, and
// widget helpers that act as the user would. A null QString as territory code stands for all
// territories throughout.
class PercentsTest : public ProgramDbFixture
{
protected:
    // Google Test calls this once before the first test of the suite, not before each one, so a
    // test should not count on a new database.
    static void SetUpTestSuite() { CreateSuiteDatabase(true); }

    void SetUp() override
    {
        // The base goes first; the statement and the books below work on what the fixture has set
        // up.
        ProgramDbFixture::SetUp();
        // Runs before every test, so it must bear repeating: matching on CODE inserts the group
        // code the first time and updates that same row later, never adding a second one.
        execSql(
            QStringLiteral("update or insert into KBK_TBL (CODE, NAME) values (?, 'Группа') matching (CODE)"),
            {kGroup});
        // Opened after the group code is written, so that the books read it and the lookups can
        // offer it. A test that adds a code of its own has to open the books again.
        state.books.open(state.ctx);
    }

    std::unique_ptr<TfrmPercentList> list() { return std::make_unique<TfrmPercentList>(state); }
    fb::Value kbkId(const QString& code)
    {
        return queryValue(QStringLiteral("select ID from KBK_TBL where CODE = ?"), {code});
    }
    std::int64_t rowsOf(const QString& kbk)
    {
        // The territory table is left out of the join on purpose: rows of all territories have no
        // BUDGET_RECIPIENT_ID and are counted with the others.
        return queryValue(
                   QStringLiteral("select count(*) from PERCENTS_TBL P join KBK_TBL K on K.ID = P.KBK_ID "
                                  "where K.CODE = ?"),
                   {kbk})
            .toInt64();
    }
    // A share of the pair's row as typed ("12,5"); empty when there is no row. A null code: all territories.
    QString stored(const QString& kbk, const QString& oktmo, const char* field)
    {
        // The column name goes into the text because SQL takes no parameter for it. The cast
        // brings out the column's scale, so a share of 40 reads "40.0000" while IS_ACTIVE reads
        // "0". The left join keeps the rows without a territory.
        const QString sql =
            QStringLiteral(
                "select cast(P.%1 as varchar(20)) from PERCENTS_TBL P join KBK_TBL K on K.ID = P.KBK_ID "
                "left join BUDGET_RECIPIENT_TBL B on B.ID = P.BUDGET_RECIPIENT_ID where K.CODE = ? and ")
                .arg(QLatin1String(field));
        // In SQL a comparison with null is never true, so all territories need "is null" and a
        // statement with one parameter less.
        return oktmo.isNull()
                   ? queryValue(sql + QStringLiteral("P.BUDGET_RECIPIENT_ID is null"), {kbk}).toString()
                   : queryValue(sql + QStringLiteral("B.OKTMO_CODE = ?"), {kbk, oktmo}).toString();
    }

    // Finds a widget by its object name. ASSERT_NE cannot stand in a function that returns a
    // value, so an unknown name is recorded as a failure and null goes back to the caller.
    template <class W> static W* child(QWidget& w, const QString& name)
    {
        auto* c = w.findChild<W*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // Chooses, as the user does, the entry whose field holds the value; fails when there is none.
    static void choose(grid::DbLookupCombo& lookup, const QString& field, const QString& value)
    {
        // The entries are walked by really selecting them, because chosenRow() and chosenValue()
        // speak of the current entry. The first match wins.
        for (int i = 0; i < lookup.count(); ++i) {
            lookup.setCurrentIndex(i);
            // An empty field looks for the entry with no row behind it, which is how chooseAll()
            // finds "all territories"; its chosenRow() is negative.
            const bool wanted =
                field.isEmpty() ? lookup.chosenRow() < 0 : lookup.chosenValue(field).toString() == value;
            if (wanted) {
                // Qt sends activated() for a user's choice but not for setCurrentIndex(), so it is
                // sent by hand for whatever listens to it.
                emit lookup.activated(i);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << value.toStdString();
    }
    static void chooseAll(grid::DbLookupCombo& lookup) { choose(lookup, {}, {}); }
    // Triggers an action by name and insists that it is enabled, since QAction::trigger() on a
    // disabled action does nothing and the test would go on as if it had run. A failed assertion
    // leaves this helper, not the test that called it.
    static void trigger(QWidget& w, const char* action)
    {
        auto* a = w.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    static QStringList items(const QListWidget& list)
    {
        QStringList result;
        for (int i = 0; i < list.count(); ++i)
            result << list.item(i)->text();
        return result;
    }
    // The territories in force whose code begins so, as the bulk copy lists them.
    QStringList territoriesLike(const QString& prefix)
    {
        // A data set opened anew for each call, so that rows a test has just changed by SQL are
        // seen as they are now.
        fb::DataSet book;
        OpenNamedDataSet(state.ctx, book, QStringLiteral("NhiOKTMO"), {});
        QStringList result;
        for (const TTerritoryItem& t : TerritoriesUnder(book, prefix))
            result << t.text;
        return result;
    }
};

} // namespace

// The list shows the query's columns with their titles; the codes, the names and the combined share of the
// settlements are read-only.
TEST_F(PercentsTest, TheListShowsThePercentsWithTheirCodesAndNames)
{
    auto w = list();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Проценты отчислений в бюджеты"));
    EXPECT_EQ(w->TableName(), QStringLiteral("PERCENTS_TBL"));
    ASSERT_EQ(w->grid()->columnCount(), 18);
    for (int c = 0; c < w->grid()->columnCount(); ++c) {
        const grid::GridColumn& column = w->grid()->column(c);
        // A column bound to no field of the query would give a negative index.
        EXPECT_GE(w->grid()->columnField(c), 0) << column.fieldName.toStdString();
        // The first four columns are the codes and names. The combined share is a column further
        // right and is found by its field name, so moving it does not upset the check.
        const bool readOnly = c < 4 || column.fieldName == QLatin1String("GP_SP_VGT_GOZ_PERCENT");
        EXPECT_EQ(column.readOnly, readOnly) << column.fieldName.toStdString();
    }
    EXPECT_EQ(w->grid()->column(7).caption, QStringLiteral("% отчислений в ГП/СП/ВГТ ГОЗ"));
    ASSERT_TRUE(w->dsGrid.locate(QStringLiteral("BUDGET_RECIPIENT_CODE"), QStringLiteral("65 601 404")));
    const auto field = [&](const char* name) {
        return w->dsGrid.value(w->dsGrid.currentPosition(), w->dsGrid.fieldIndex(QString::fromLatin1(name)));
    };
    EXPECT_EQ(field("BUDGET_RECIPIENT_NAME").toString(), QStringLiteral("Берёзовское сельское поселение"));
    EXPECT_FALSE(field("KBK_NAME").toString().isEmpty());
    SaveScreenshot(*w, QStringLiteral("percent-list.png"));
}

// "Проценты" of the КБК book shows the code's rows only, in a window of its own: a percents list opened
// later over the same rows shows them all.
TEST_F(PercentsTest, TheKbkBookOpensThePercentsOfItsCurrentCode)
{
    TfrmNhiKBKs kbk(state.ctx, state.books.fibdsNhiKBK);
    // No opener has been given yet, so the command has nothing to call and must be disabled.
    EXPECT_FALSE(kbk.action(QStringLiteral("actPercents"))->isEnabled());
    std::unique_ptr<TfrmPercentList> opened;
    // The opener hands the list to a variable outside the lambda, so the window outlives the
    // trigger and can be examined afterwards.
    kbk.SetPercentsOpener([&](const fb::Value& id) {
        opened = list();
        opened->ShowKbkOnly(id);
    });
    ASSERT_TRUE(kbk.dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("18210102010010000110")));
    // Brings the actions up to date with the opener and the row just located; were actPercents
    // still disabled, the trigger below would do nothing and opened would stay null.
    kbk.alGridUpdate();
    kbk.action(QStringLiteral("actPercents"))->trigger();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->dsGrid.rowCount(), 2);
    for (int p = 0; p < opened->dsGrid.rowCount(); ++p)
        EXPECT_EQ(opened->dsGrid.value(p, opened->dsGrid.fieldIndex(QStringLiteral("KBK_CODE"))).toString(),
                  QStringLiteral("18210102010010000110"));
    // Made while the narrowed list is still alive: both stand over the same rows, so a filter set
    // on the shared data set instead of the window would show up here.
    auto all = list();
    EXPECT_EQ(all->dsGrid.rowCount(), state.books.fibdsNhiPercents.totalRowCount());
    // More than the two rows of the code, so the comparison above cannot hold merely because the
    // whole book is that small.
    EXPECT_GT(all->dsGrid.rowCount(), 2);
}

// While every summed share is given, "other" is 100 less their sum as each share changes; ГП, СП and
// ВГР ГО neither enter it nor hold it back.
TEST_F(PercentsTest, TheCardKeepsOtherAtTheRestOfTheSummedShares)
{
    const struct
    {
        const char* name;
        // The order matters in the case of the empty share: 30 typed for РФ gives 70, then
        // clearing neTFOMS stops the rule, so the 20 for the subject leaves 70 and does not make
        // it 50. In the case of ГП, СП and ВГР ГО only the 10 counts, hence 90. Above the whole,
        // 100 less 150 shows as -50.
        std::vector<std::pair<const char*, const char*>> typed; // in order, over a row of zeros
        const char* other;
    } cases[] = {
        {"РФ 100", {{"neRF", "100"}}, "0"},
        {"РФ 40 и субъект 60", {{"neRF", "40"}, {"neSRF", "60"}}, "0"},
        {"четыре знака", {{"neRF", "33,3333"}, {"neSRF", "16,6667"}}, "50"},
        {"пустая доля", {{"neRF", "30"}, {"neTFOMS", ""}, {"neSRF", "20"}}, "70"},
        {"ГП, СП и ВГР ГО", {{"neRF", "10"}, {"neGP", "55"}, {"neSP", "7,5"}, {"neVGT_GOZ", "99"}}, "90"},
        {"больше 100", {{"neRF", "100"}, {"neSRF", "50"}}, "-50"},
    };
    auto w = list();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalHands hands(5s);
        QString other;
        // Registered before the trigger below, because the card is modal: the trigger returns only
        // once the handler has closed the card. The handler therefore carries its result out
        // through a variable declared outside it.
        hands.when<TfrmPercents>([&](TfrmPercents& card) {
            // Every share but "other" is filled with zero, since one left empty would hold the
            // rule back. "Other" itself is skipped so that what it shows comes from the rule.
            // Comparing with a string_view compares the characters, not two pointers.
            for (const TPercentShare& share : kPercentShares)
                if (share.field != std::string_view("OTHER_PERCENT"))
                    child<grid::DbNumberEdit>(card, QStringLiteral("ne") + QLatin1String(share.name))
                        ->setText(QStringLiteral("0"));
            for (const auto& [edit, text] : c.typed)
                child<grid::DbNumberEdit>(card, QString::fromLatin1(edit))->setText(QString::fromUtf8(text));
            // Taken before the reject, while the row is still being edited and the edit still
            // shows the computed share.
            other = child<grid::DbNumberEdit>(card, QStringLiteral("neOTHER"))->text();
            card.reject();
        });
        w->action(QStringLiteral("actAddNew"))->trigger();
        EXPECT_EQ(other, QString::fromUtf8(c.other));
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    // Out of editing the rule keeps still: the card of a row shown changes nothing of it.
    EXPECT_EQ(state.books.fibdsNhiPercents.state(), fb::DataSet::State::Browse);
}

// The save checks in their order; a refusal keeps the card open, an accepted row is saved with its
// territory (none: all territories) and shown in the list with its codes and names.
TEST_F(PercentsTest, TheCardRefusesGroupCodesAndANegativeOtherAndSavesTheRest)
{
    // The refusals follow the order of the checks: the code, the territory, then the sum. The
    // region 65 000 000 and the groups 65 601 100 and 65 601 400 are refused, while the district
    // 65 601 000 and the settlement 65 601 101 are taken. Three cases are saved, all for kFree.
    const struct
    {
        const QString kbk;
        const char* territory; // nullptr: "<все образования>"
        const char* rf;
        const char* srf;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {kGroup, nullptr, "100", "0", "Недопустимый КБК!"},
        {kFree, "65 000 000", "100", "0", "Недопустимый ОКТМО!"},
        {kFree, "65 601 100", "100", "0", "Недопустимый ОКТМО!"},
        {kFree, "65 601 400", "100", "0", "Недопустимый ОКТМО!"},
        {kFree, nullptr, "100", "50",
         "Сумма процентов отчислений без прочих больше 100: процент прочих отчислений не может быть "
         "отрицательным"},
        {kFree, nullptr, "100", "0", nullptr},
        {kFree, "65 601 000", "60", "40", nullptr},
        {kFree, "65 601 101", "0", "100", nullptr},
    };
    auto w = list();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(c.kbk, QString::fromUtf8(c.territory ? c.territory : "все"))
                         .toStdString());
        ModalHands hands(5s);
        // Made anew for each case, so the texts compared below are those of this case alone.
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        bool keptOpen = false;
        hands.when<TfrmPercents>([&](TfrmPercents& card) {
            choose(*child<grid::DbLookupCombo>(card, QStringLiteral("cbbKBK")), QStringLiteral("CODE"),
                   c.kbk);
            auto* territory = child<grid::DbLookupCombo>(card, QStringLiteral("cbbOKTMO"));
            if (c.territory)
                choose(*territory, QStringLiteral("OKTMO_CODE"), QString::fromUtf8(c.territory));
            else
                chooseAll(*territory);
            // Zeros go in first, "other" included; the two shares typed after them make the card
            // compute it again. With 60 and 40 it passes through 40 and ends at 0.
            for (const TPercentShare& share : kPercentShares)
                child<grid::DbNumberEdit>(card, QStringLiteral("ne") + QLatin1String(share.name))
                    ->setText(QStringLiteral("0"));
            child<grid::DbNumberEdit>(card, QStringLiteral("neRF"))->setText(QString::fromLatin1(c.rf));
            child<grid::DbNumberEdit>(card, QStringLiteral("neSRF"))->setText(QString::fromLatin1(c.srf));
            SaveScreenshot(card, QStringLiteral("percent-card.png"));
            child<QPushButton>(card, QStringLiteral("btnSave"))->click();
            // A card that saved has closed itself, one that refused is still visible. The latter
            // must be rejected here, or the trigger below would not return.
            keptOpen = card.isVisible();
            if (keptOpen)
                card.reject();
        });
        w->action(QStringLiteral("actAddNew"))->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(keptOpen, c.refusal != nullptr);
        if (c.refusal) {
            EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Внимание")});
            EXPECT_EQ(boxes.icons, QList<QMessageBox::Icon>{QMessageBox::Critical});
            // After a refusal there is no row to compare, so the rest of the loop is for saved
            // cases only.
            continue;
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('\n')).toStdString();
        // Left null for all territories, which makes stored() look for the row without a
        // territory. It also equals the empty code the list shows for such a row.
        const QString oktmo = c.territory ? QString::fromUtf8(c.territory) : QString();
        EXPECT_EQ(stored(c.kbk, oktmo, "RF_PERCENT"), QString::fromLatin1(c.rf) + QStringLiteral(".0000"));
        EXPECT_EQ(stored(c.kbk, oktmo, "OTHER_PERCENT"), QStringLiteral("0.0000"));
        // Reads the list's current row without locating anything, so it also checks that the list
        // stands on the row just saved.
        const auto shown = [&](const char* field) {
            return w->dsGrid
                .value(w->dsGrid.currentPosition(), w->dsGrid.fieldIndex(QString::fromLatin1(field)))
                .toString();
        };
        EXPECT_EQ(shown("KBK_CODE"), c.kbk);
        EXPECT_EQ(shown("BUDGET_RECIPIENT_CODE"), oktmo);
        // Holds for all territories too: that row has an empty code, yet the list must still show
        // a name for it.
        EXPECT_FALSE(shown("BUDGET_RECIPIENT_NAME").isEmpty());
    }
    // One row for each accepted case: all territories, the district and the settlement. The
    // refused cases must have left nothing behind.
    EXPECT_EQ(rowsOf(kFree), 3);
    EXPECT_EQ(rowsOf(kGroup), 0);
}

// A row of all territories shows that entry in its card; a card left without a territory saves all
// territories.
TEST_F(PercentsTest, AllTerritoriesIsTheNullTerritoryOfTheCard)
{
    auto w = list();
    ASSERT_TRUE(w->dsGrid.locate(QStringLiteral("KBK_CODE"), kWithAll));
    ModalHands hands(5s);
    QString shown;
    hands.when<TfrmPercents>([&](TfrmPercents& card) {
        shown = child<grid::DbLookupCombo>(card, QStringLiteral("cbbOKTMO"))->currentText();
        card.reject();
    });
    w->action(QStringLiteral("actEdit"))->trigger();
    EXPECT_EQ(shown, AllTerritoriesText());

    // The same helper takes a second handler for the next card. It never touches cbbOKTMO, so the
    // row is saved with the territory just as the new card starts.
    hands.when<TfrmPercents>([&](TfrmPercents& card) {
        choose(*child<grid::DbLookupCombo>(card, QStringLiteral("cbbKBK")), QStringLiteral("CODE"),
               kTransport);
        child<grid::DbNumberEdit>(card, QStringLiteral("neRF"))->setText(QStringLiteral("100"));
        child<QPushButton>(card, QStringLiteral("btnSave"))->click();
    });
    w->action(QStringLiteral("actAddNew"))->trigger();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    // Found through the "is null" branch, which proves that the territory was stored as null and
    // not as some row of the book.
    EXPECT_EQ(stored(kTransport, QString(), "RF_PERCENT"), QStringLiteral("100.0000"));
    // The ОКТМО book sharing those rows has no such entry.
    EXPECT_FALSE(state.books.fibdsNhiOKTMO.locate(QStringLiteral("NAME"), AllTerritoriesText()));
    // Takes away the row added here; the bulk copy test counts the rows of this code and expects
    // to start without any.
    execSql(QStringLiteral("delete from PERCENTS_TBL where KBK_ID = ?"), {kbkId(kTransport)});
}

// No share leaves 0 to 100: the card refuses to save one, the bulk copy's edits refuse to take one.
TEST_F(PercentsTest, EveryShareLiesBetween0And100)
{
    auto w = list();
    ModalHands hands(5s);
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    bool keptOpen = false;
    hands.when<TfrmPercents>([&](TfrmPercents& card) {
        choose(*child<grid::DbLookupCombo>(card, QStringLiteral("cbbKBK")), QStringLiteral("CODE"), kLand);
        for (const TPercentShare& share : kPercentShares)
            child<grid::DbNumberEdit>(card, QStringLiteral("ne") + QLatin1String(share.name))
                ->setText(QStringLiteral("0"));
        child<grid::DbNumberEdit>(card, QStringLiteral("neRF"))->setText(QStringLiteral("100"));
        // ГП is not among the summed shares, so "other" stays at 0 and the sum is a correct 100.
        // The range check alone can refuse this row.
        child<grid::DbNumberEdit>(card, QStringLiteral("neGP"))->setText(QStringLiteral("-5"));
        child<QPushButton>(card, QStringLiteral("btnSave"))->click();
        keptOpen = card.isVisible();
        card.reject();
    });
    w->action(QStringLiteral("actAddNew"))->trigger();
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Значение должно быть от 0 до 100: «-5»")});
    EXPECT_EQ(rowsOf(kLand), 0);

    TfrmAddPercents dialog(state.ctx);
    auto* srf = child<grid::CalcEdit>(dialog, QStringLiteral("ceSRF"));
    // Each text must be turned away whole, leaving the edit empty: a minus sign even before any
    // digit, 101 for being over the limit, and 1,23456 for its fifth decimal, where 33,3333 with
    // four is accepted elsewhere.
    for (const char* refused : {"-", "101", "1,23456"}) {
        srf->clear();
        srf->insert(QString::fromLatin1(refused));
        EXPECT_EQ(srf->text(), QString()) << refused;
    }
    srf->insert(QStringLiteral("100"));
    EXPECT_EQ(srf->value(), kWholePercent);
    // РФ 100 and субъект 100: "other" shows -100, for the save to refuse.
    EXPECT_EQ(child<grid::CalcEdit>(dialog, QStringLiteral("ceOTHER"))->value(), -kWholePercent);
}

// What the КБК list takes and refuses, what the removal selects, and when each command is enabled.
TEST_F(PercentsTest, TheBulkCopyListsTakeCodesOnceAndKeepASelectionOnRemoval)
{
    TfrmAddPercents dialog(state.ctx);
    dialog.show();
    auto& kbk = *child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbKBK"));
    auto& lbKBK = *child<QListWidget>(dialog, QStringLiteral("lbKBK"));
    auto& lbMO = *child<QListWidget>(dialog, QStringLiteral("lbMO"));
    const auto enabled = [&](const char* action) {
        return dialog.findChild<QAction*>(QString::fromLatin1(action))->isEnabled();
    };
    EXPECT_FALSE(enabled("actSave"));
    EXPECT_FALSE(enabled("actDeleteKBK"));
    EXPECT_FALSE(enabled("actClearSpisok"));
    EXPECT_EQ(child<grid::CalcEdit>(dialog, QStringLiteral("ceRF"))->value(), kWholePercent);
    EXPECT_EQ(child<grid::CalcEdit>(dialog, QStringLiteral("ceOTHER"))->value(), 0);
    EXPECT_TRUE(child<QCheckBox>(dialog, QStringLiteral("cbIsActive"))->isChecked());

    MessageBoxAnswerer boxes(QMessageBox::Ok);
    // Five attempts leave three codes: the group code is refused first and the repeated kTransport
    // second, so the two messages must come in that order.
    for (const QString& code : {kFree, kTransport, kLand, kGroup, kTransport}) {
        choose(kbk, QStringLiteral("CODE"), code);
        trigger(dialog, "actAddKBK");
    }
    EXPECT_EQ(items(lbKBK), (QStringList{kFree, kTransport, kLand}));
    EXPECT_EQ(boxes.texts, (QStringList{QStringLiteral("Выбор невозможен!"),
                                        QStringLiteral("Указанный КБК уже есть в списке!")}));
    EXPECT_EQ(boxes.icons, (QList<QMessageBox::Icon>{QMessageBox::Critical, QMessageBox::Critical}));

    // Row 1 is kTransport. Once it is removed kLand moves up into row 1, and the selection stays
    // on that number, so the user can go on deleting.
    lbKBK.setCurrentRow(1);
    trigger(dialog, "actDeleteKBK");
    EXPECT_EQ(items(lbKBK), (QStringList{kFree, kLand}));
    EXPECT_EQ(lbKBK.currentRow(), 1);
    trigger(dialog, "actDeleteKBK"); // the last: the new last is selected
    EXPECT_EQ(lbKBK.currentRow(), 0);
    // One code is still listed, but no territory yet, and saving needs both lists filled.
    EXPECT_FALSE(enabled("actSave"));

    chooseAll(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")));
    trigger(dialog, "actAddMO");
    // The second try must not add the entry again; the list below still holds it once.
    trigger(dialog, "actAddMO");
    EXPECT_EQ(items(lbMO), QStringList{AllTerritoriesText()});
    EXPECT_TRUE(enabled("actSave"));
    EXPECT_TRUE(enabled("actClearSpisok"));
    // Clears the territories and leaves the codes alone: kFree stays listed, yet saving is
    // disabled again because one list is empty.
    trigger(dialog, "actClearSpisok");
    EXPECT_EQ(lbMO.count(), 0);
    EXPECT_EQ(items(lbKBK), QStringList{kFree});
    EXPECT_FALSE(enabled("actSave"));
    EXPECT_FALSE(enabled("actClearSpisok"));
}

// A territory brings those in force beneath it, by the prefix of its code, each once.
TEST_F(PercentsTest, TheBulkCopyAddsTerritoriesByHierarchy)
{
    // Not a region, yet "00" at characters 5-6: the prefix is empty and every territory in force comes.
    execSql(QStringLiteral(
        "insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('65 800 100', 'Группа 800')"));
    // Puts one settlement of the district out of force, so that the lists below show whether
    // IS_ACTIVE is respected.
    execSql(QStringLiteral("update BUDGET_RECIPIENT_TBL set IS_ACTIVE = 0 where OKTMO_CODE = '65 601 407'"));
    const QStringList district = territoriesLike(QStringLiteral("65 601"));
    ASSERT_EQ(district.size(), 5) << district.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(district.join(QLatin1Char('|')).contains(QStringLiteral("65 601 407")));
    const struct
    {
        // The prefix depends on the level of the code: 65 601 000 brings everything under "65
        // 601", the group 65 601 100 only 65 601 100 and 65 601 101, a settlement just itself. The
        // region 65 000 000 also has "00" at characters 5-6 but must add nothing, unlike 65 800
        // 100.
        const char* name;
        std::vector<const char*> chosen;
        QStringList expected;
    } cases[] = {
        {"район", {"65 601 000"}, district},
        {"группа поселений",
         {"65 601 100"},
         {QStringLiteral("65 601 100  Городские поселения Озёрского муниципального района"),
          QStringLiteral("65 601 101  Озёрское городское поселение")}},
        {"поселение", {"65 601 404"}, {QStringLiteral("65 601 404  Берёзовское сельское поселение")}},
        {"область", {"65 000 000"}, {}},
        {"район дважды и его поселение", {"65 601 000", "65 601 404", "65 601 000"}, district},
        {"00 в знаках 5-6", {"65 800 100"}, territoriesLike(QString())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAddPercents dialog(state.ctx);
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        // All choices of a case go into one dialog, so a repeated district or a settlement already
        // brought in by it meets its own entry in the list. It must be passed over without a
        // message.
        for (const char* code : c.chosen) {
            choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")), QStringLiteral("OKTMO_CODE"),
                   QString::fromLatin1(code));
            trigger(dialog, "actAddMO");
        }
        EXPECT_EQ(items(*child<QListWidget>(dialog, QStringLiteral("lbMO"))), c.expected);
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
    // Guards the last case: if the empty prefix gave just a handful of territories, matching it
    // would prove little.
    EXPECT_GT(territoriesLike(QString()).size(), district.size() + 2);
    // The lookup offers territories in force only.
    TfrmAddPercents dialog(state.ctx);
    auto& mo = *child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO"));
    // findText() looks for the exact text by default, so the entries show the bare code, and -1
    // means the territory is not offered.
    EXPECT_EQ(mo.findText(QStringLiteral("65 601 407")), -1);
    EXPECT_GE(mo.findText(QStringLiteral("65 601 404")), 0);
    // This and the next statement put the territories back as they were, since other tests rely on
    // which ones are in force.
    execSql(QStringLiteral("delete from BUDGET_RECIPIENT_TBL where OKTMO_CODE = '65 800 100'"));
    execSql(QStringLiteral("update BUDGET_RECIPIENT_TBL set IS_ACTIVE = 1 where OKTMO_CODE = '65 601 407'"));
}

// The shares must make 100 exactly, and none may be negative, before anything is written.
TEST_F(PercentsTest, TheBulkCopyWritesOnlyWholeSharesWithoutANegativeOne)
{
    // In the first case "other" follows to 1 after 50 and 49 and is then overwritten with 0, so
    // the total is 99. In the second it becomes -50 and the total is still 100, so only the check
    // for a negative share can stop it. The refusals stand before the saved cases because they
    // expect no row at all for the code.
    const struct
    {
        std::vector<std::pair<const char*, const char*>> typed; // over the start: РФ 100, the rest 0
        const char* refusal;
    } cases[] = {
        {{{"ceRF", "50"}, {"ceSRF", "49"}, {"ceOTHER", "0"}}, "Сумма всех процентов должна быть равной 100"},
        {{{"ceRF", "100"}, {"ceSRF", "50"}},
         "Сумма процентов отчислений без прочих больше 100: процент прочих отчислений не может быть "
         "отрицательным"},
        {{{"ceRF", "50"}, {"ceSRF", "50"}, {"ceGP", "77"}}, nullptr},
        {{{"ceRF", "33,3333"}, {"ceSRF", "66,6667"}, {"ceSP", "12,5"}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "сохранено");
        ModalHands hands(5s);
        MessageBoxAnswerer boxes(QMessageBox::Ok);
        // A new dialog for each case, so each starts from РФ 100 and zeros and not from the shares
        // of the case before.
        TfrmAddPercents dialog(state.ctx);
        dialog.show();
        choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbKBK")), QStringLiteral("CODE"), kLand);
        trigger(dialog, "actAddKBK");
        choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")), QStringLiteral("OKTMO_CODE"),
               QStringLiteral("65 701 000"));
        trigger(dialog, "actAddMO");
        for (const auto& [edit, text] : c.typed) {
            auto* e = child<grid::CalcEdit>(dialog, QString::fromLatin1(edit));
            e->clear();
            e->insert(QString::fromUtf8(text)); // as typed: the other share follows
        }
        trigger(dialog, "actSave");
        if (c.refusal) {
            // Here a refusal arrives among the errors ModalHands gathers, not in the boxes, which
            // hold the message about a successful save.
            EXPECT_EQ(hands.errors, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_TRUE(boxes.texts.isEmpty());
            EXPECT_EQ(rowsOf(kLand), 0);
            continue;
        }
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Проценты сохранены.")});
        EXPECT_EQ(stored(kLand, QStringLiteral("65 701 000"), "OTHER_PERCENT"), QStringLiteral("0.0000"));
        EXPECT_EQ(rowsOf(kLand), 1); // the second save updates the first one's row
    }
    // These are the values of the last case. ГП is back at 0 although the save before wrote 77: an
    // update writes every share of the dialog, not just those typed.
    EXPECT_EQ(stored(kLand, QStringLiteral("65 701 000"), "SRF_PERCENT"), QStringLiteral("66.6667"));
    EXPECT_EQ(stored(kLand, QStringLiteral("65 701 000"), "SP_PERCENT"), QStringLiteral("12.5000"));
    EXPECT_EQ(stored(kLand, QStringLiteral("65 701 000"), "GP_PERCENT"), QStringLiteral("0.0000"));
    execSql(QStringLiteral("delete from PERCENTS_TBL where KBK_ID = ?"), {kbkId(kLand)});
}

// Three codes over a district and over all territories from the list: the pairs that have a row are
// updated, the others inserted, one row each; a pair the database refuses is reported and the others are
// saved; the dialog keeps its lists and the list shows the rows where it stood.
TEST_F(PercentsTest, TheBulkCopyWritesEveryPairOnceAndReportsTheOnesRefused)
{
    const QString gone = QStringLiteral("18299999999990000110");
    // Added before the books are opened again, so the lookup offers this code; it is deleted while
    // the dialog is open.
    execSql(QStringLiteral("insert into KBK_TBL (CODE, NAME) values (?, 'Удаляемый')"), {gone});
    state.books.open(state.ctx);
    // A row of the pair before: updated, never doubled.
    execSql(QStringLiteral(
                "insert into PERCENTS_TBL (KBK_ID, BUDGET_RECIPIENT_ID, RF_PERCENT, OTHER_PERCENT) "
                "values (?, (select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE = '65 602 101'), 1, 99)"),
            {kbkId(kTransport)});
    // Counted beforehand, because the demo data already has rows for this code and only the growth
    // can be checked.
    const std::int64_t demoAll = rowsOf(kWithAll);
    auto w = list();
    ASSERT_TRUE(w->dsGrid.locate(QStringLiteral("BUDGET_RECIPIENT_CODE"), QStringLiteral("65 601 404")));
    // The row is remembered by its ID, as its position may shift once new rows come into the list.
    const QString keptId =
        w->dsGrid.value(w->dsGrid.currentPosition(), w->dsGrid.fieldIndex(QStringLiteral("ID"))).toString();
    const QStringList district = territoriesLike(QStringLiteral("65 602"));
    ASSERT_EQ(district.size(), 5);

    ModalHands hands(10s);
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    QStringList kbkAfter, moAfter;
    bool openAfter = false;
    hands.when<TfrmAddPercents>([&](TfrmAddPercents& dialog) {
        // The code to be deleted stands in the middle, so the pairs of kWithAll after it show that
        // the save carries on past a refusal.
        for (const QString& code : {kTransport, gone, kWithAll}) {
            choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbKBK")), QStringLiteral("CODE"),
                   code);
            trigger(dialog, "actAddKBK");
        }
        choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")), QStringLiteral("OKTMO_CODE"),
               QStringLiteral("65 602 000"));
        trigger(dialog, "actAddMO");
        chooseAll(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")));
        trigger(dialog, "actAddMO");
        // 40 and 60 make the whole, so "other" comes to 0.
        auto* rf = child<grid::CalcEdit>(dialog, QStringLiteral("ceRF"));
        rf->clear();
        rf->insert(QStringLiteral("40"));
        auto* srf = child<grid::CalcEdit>(dialog, QStringLiteral("ceSRF"));
        srf->insert(QStringLiteral("60"));
        // The box starts checked, so a stored 0 proves that its state is written.
        child<QCheckBox>(dialog, QStringLiteral("cbIsActive"))->setChecked(false);
        SaveScreenshot(dialog, QStringLiteral("percent-bulk.png"));
        // Another user deletes a code of the list meanwhile.
        execSql(QStringLiteral("delete from KBK_TBL where CODE = ?"), {gone});
        child<QPushButton>(dialog, QStringLiteral("btnSave"))->click();
        // Both lists are read while the dialog is still open, since the test is about what it
        // keeps after a save that partly failed.
        kbkAfter = items(*child<QListWidget>(dialog, QStringLiteral("lbKBK")));
        moAfter = items(*child<QListWidget>(dialog, QStringLiteral("lbMO")));
        openAfter = dialog.isVisible();
        dialog.reject();
    });
    w->action(QStringLiteral("actAddPercents"))->trigger();

    EXPECT_TRUE(openAfter);
    EXPECT_EQ(kbkAfter, (QStringList{kTransport, gone, kWithAll}));
    // The territories keep the order in which they were added: five from the district, then all
    // territories. Six of them with three codes make the 18 pairs named in the closing message.
    EXPECT_EQ(moAfter, district + QStringList{AllTerritoriesText()});
    // Six pairs of the deleted code, each reported by its own box.
    ASSERT_EQ(hands.errors.size(), 6) << hands.errors.join(QLatin1Char('\n')).toStdString();
    // The first and the last error name the first and the last territory of the list, so the pairs
    // of a code are written in the order of that list.
    EXPECT_TRUE(hands.errors[0].startsWith(QStringLiteral("Произошла ошибка: ")));
    EXPECT_TRUE(hands.errors[0].endsWith(
        QStringLiteral("\r\nПара (KBK, OKTMO)=(%1, %2) не добавлена в базу.").arg(gone, district[0])))
        << hands.errors[0].toStdString();
    EXPECT_TRUE(hands.errors[5].endsWith(
        QStringLiteral("=(%1, %2) не добавлена в базу.").arg(gone, AllTerritoriesText())));
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                               "Проценты сохранены не для всех пар: 6 из 18 не добавлены в базу.")});
    EXPECT_TRUE(log().contains(QStringLiteral("FK_PERCENTS_KBK"))) << log().toStdString();

    // Six, not seven: the row of 65 602 101 inserted before the dialog was updated in place.
    EXPECT_EQ(rowsOf(kTransport), 6);
    // Five of the six pairs are new. The all-territories row was in the demo data already and is
    // updated.
    EXPECT_EQ(rowsOf(kWithAll), demoAll + 5);
    for (const QString& kbk : {kTransport, kWithAll}) {
        // Covers both ways of writing for both codes: kTransport had a row for 65 602 101 and
        // gains the one of all territories, while kWithAll is the other way round.
        for (const QString& oktmo : {QStringLiteral("65 602 101"), QString()}) {
            EXPECT_EQ(stored(kbk, oktmo, "RF_PERCENT"), QStringLiteral("40.0000"));
            EXPECT_EQ(stored(kbk, oktmo, "SRF_PERCENT"), QStringLiteral("60.0000"));
            EXPECT_EQ(stored(kbk, oktmo, "OTHER_PERCENT"), QStringLiteral("0.0000"));
            EXPECT_EQ(stored(kbk, oktmo, "IS_ACTIVE"), QStringLiteral("0"));
        }
    }
    // The list was read again and stands where it stood, the new rows shown with their names.
    EXPECT_EQ(w->dsGrid.rowCount(), state.books.fibdsNhiPercents.totalRowCount());
    // Compared by ID, so it holds even if the new rows moved the kept one to another position.
    EXPECT_EQ(
        w->dsGrid.value(w->dsGrid.currentPosition(), w->dsGrid.fieldIndex(QStringLiteral("ID"))).toString(),
        keptId);
    ASSERT_TRUE(w->dsGrid.locate(QStringLiteral("BUDGET_RECIPIENT_CODE"), QStringLiteral("65 602 402")));
    EXPECT_EQ(
        w->dsGrid
            .value(w->dsGrid.currentPosition(), w->dsGrid.fieldIndex(QStringLiteral("BUDGET_RECIPIENT_NAME")))
            .toString(),
        QStringLiteral("Луговское сельское поселение"));
    execSql(QStringLiteral("delete from PERCENTS_TBL where KBK_ID = ?"), {kbkId(kTransport)});
}

// A territory gone from the book since it was listed is refused by the database, never taken for all
// territories.
TEST_F(PercentsTest, AListedTerritoryTheBookLostIsNeverAllTerritories)
{
    // Inserted before the dialog is made, so that its lookup can offer the territory.
    execSql(QStringLiteral(
        "insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('65 602 405', 'Упразднённое')"));
    const QString before = stored(kWithAll, QString(), "SRF_PERCENT");
    ModalHands hands(5s);
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    TfrmAddPercents dialog(state.ctx);
    dialog.show();
    choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbKBK")), QStringLiteral("CODE"), kWithAll);
    trigger(dialog, "actAddKBK");
    choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")), QStringLiteral("OKTMO_CODE"),
           QStringLiteral("65 602 405"));
    trigger(dialog, "actAddMO");
    // Deleted after it was listed and before the save, so the dialog still names a territory that
    // the table no longer has.
    execSql(QStringLiteral("delete from BUDGET_RECIPIENT_TBL where OKTMO_CODE = '65 602 405'"));
    trigger(dialog, "actSave");
    ASSERT_EQ(hands.errors.size(), 1);
    // A null would satisfy the foreign key, so this refusal shows that the territory was not sent
    // as null.
    EXPECT_TRUE(hands.errors[0].contains(QStringLiteral("FK_PERCENTS_RECIPIENT")))
        << hands.errors[0].toStdString();
    EXPECT_EQ(boxes.texts,
              QStringList{QStringLiteral("Проценты сохранены не для всех пар: 1 из 1 не добавлены в базу.")});
    // The dialog was left at its start of РФ 100. Had the pair been taken for all territories,
    // this row would now hold 100 for РФ and 0 for the subject.
    EXPECT_EQ(stored(kWithAll, QString(), "SRF_PERCENT"), before);
    EXPECT_EQ(stored(kWithAll, QString(), "RF_PERCENT"), QStringLiteral("0.0000"));
}

// Each share reaches its own column, on the insert of a pair and on the update of its row.
TEST_F(PercentsTest, EveryShareOfTheBulkCopyGoesToItsOwnColumn)
{
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    TfrmAddPercents dialog(state.ctx);
    dialog.show();
    choose(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbKBK")), QStringLiteral("CODE"), kLand);
    trigger(dialog, "actAddKBK");
    chooseAll(*child<grid::DbLookupCombo>(dialog, QStringLiteral("cbbMO")));
    trigger(dialog, "actAddMO");
    // Both passes use one dialog, whose lists stay filled after a save. The first finds no row for
    // the pair and inserts it, the second finds that row and updates it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "insert" : "update");
        // Distinct shares in the card's order; "other" follows from the summed ones.
        std::int64_t summed = 0;
        // Stops one short of the end, since "other" is the last entry of kPercentShares and is
        // computed. The first pass types 1, 2, 3 and so on, the second 12, 11, 10. No share has
        // the same value in both, as i + 1 never equals 12 - i, so a column the update skipped
        // would show.
        for (std::size_t i = 0; i + 1 < kPercentShares.size(); ++i) {
            const int share = pass == 0 ? static_cast<int>(i) + 1 : 12 - static_cast<int>(i);
            auto* edit =
                child<grid::CalcEdit>(dialog, QStringLiteral("ce") + QLatin1String(kPercentShares[i].name));
            edit->clear();
            edit->insert(QString::number(share));
            // The shares outside the sum are typed and checked like the rest, but must not lower
            // "other".
            if (kPercentShares[i].summed)
                summed += share;
        }
        trigger(dialog, "actSave");
        // The boxes outlive both passes, so the message of the second save is at index 1. value()
        // gives an empty string when there is no such entry, which fails the comparison without
        // stopping the run.
        EXPECT_EQ(boxes.texts.value(pass), QStringLiteral("Проценты сохранены."));
        for (std::size_t i = 0; i + 1 < kPercentShares.size(); ++i) {
            const int share = pass == 0 ? static_cast<int>(i) + 1 : 12 - static_cast<int>(i);
            EXPECT_EQ(stored(kLand, QString(), kPercentShares[i].field), QStringLiteral("%1.0000").arg(share))
                << kPercentShares[i].field;
        }
        EXPECT_EQ(stored(kLand, QString(), "OTHER_PERCENT"), QStringLiteral("%1.0000").arg(100 - summed));
    }
    // Two saves of one pair leave one row.
    EXPECT_EQ(rowsOf(kLand), 1);
    execSql(QStringLiteral("delete from PERCENTS_TBL where KBK_ID = ?"), {kbkId(kLand)});
}
