/*
 * Drives the tax benefit register and its dialogs against a real database, checking both what the
 * tables hold and what the grid shows. An action is triggered on the list, a handler set up
 * beforehand works the modal dialog it opens, and SQL counts then confirm the result. The database
 * is created once for the suite, so what one test changes is there for the next. One test needs no
 * database and checks the two functions that build the date and file lists of the cancel dialog.
 */
#include "MessageBoxAnswerer.h"
#include "ModalHands.h"
#include "ProgramDbFixture.h"
#include "Screenshot.h"
#include "analysis/ufrmCancelTaxBenefitsUnloading.h"
#include "analysis/ufrmTaxBenefit.h"
#include "analysis/ufrmTaxBenefits.h"
#include "analysis/ufrmTaxBenefitsUnloadingParams.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DbLineEdit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

class TaxBenefitsTest : public ProgramDbFixture
{
protected:
    // Runs once before the first test, not before each, so a test that adds or alters rows has to
    // put back whatever later tests count.
    static void SetUpTestSuite() { CreateSuiteDatabase(true); }

    // The condition is pasted into the SQL as it stands, so callers write the quotes around string
    // values themselves.
    std::int64_t count(const QString& where)
    {
        return queryValue(QStringLiteral("select count(*) from TAX_BENEFITS_TBL where ") + where).toInt64();
    }
    // Goes to the register's row of that document number.
    static void locate(TfrmTaxBenefits& list, const QString& num)
    {
        // A failed ASSERT returns from this helper only; the calling test carries on with whatever
        // row was current.
        ASSERT_TRUE(list.dsGrid.locate(QStringLiteral("REASON_DOC_NUM"), fb::Value(num)));
    }
};

// A copy is a new row of the same document, tax, КБК, category and kind, due for unloading; an edit of a
// sent row keeps its stamp.
TEST_F(TaxBenefitsTest, ACopyIsDueAndAnEditKeepsTheStamp)
{
    auto list = std::make_unique<TfrmTaxBenefits>(state);
    list->resize(1200, 400);
    list->show();
    SaveScreenshot(*list, QStringLiteral("tax-benefits.png"));
    locate(*list, QStringLiteral("45-ОЗ"));
    {
        // The handler must be in place before trigger(), because the card is modal and has to be
        // answered while that call is still running.
        ModalHands hands(5s);
        hands.when<TfrmTaxBenefit>(
            [](TfrmTaxBenefit& card) { card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click(); });
        ASSERT_TRUE(list->action(QStringLiteral("actCopy"))->isEnabled());
        list->action(QStringLiteral("actCopy"))->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    // The inner select glues six columns into one string per row and counts the distinct results.
    // If the copy differed in one of them, say in KBK_ID, that count would be 2, the condition
    // would fail for both rows and the outer count would be 0 instead of 2.
    const QString same = QStringLiteral("REASON_DOC_NUM = '45-ОЗ' and (select count(distinct REASON_DOC_NAME "
                                        "|| REASON_DOC_DATE || TAX_TYPE_ID || "
                                        "KBK_ID || TAX_BENEFIT_PAYER_CATEGORY_ID || BENEFIT_TYPE) from "
                                        "TAX_BENEFITS_TBL where REASON_DOC_NUM = "
                                        "'45-ОЗ') = 1");
    EXPECT_EQ(count(same), 2);
    // Of the two rows with this number only the copy is without a stamp; the original keeps its
    // date and file name.
    EXPECT_EQ(count(QStringLiteral("REASON_DOC_NUM = '45-ОЗ' and UNLOAD_DATE is null and FILE_NAME is null")),
              1);
    EXPECT_EQ(list->fibdsGrid.recordCount(), 4); // refreshed: the copy shows with its joined names
    // The copy is current after the refresh, and its tax type's name came with it.
    ASSERT_TRUE(list->dsGrid.syncDataSetCurrent());
    EXPECT_TRUE(list->fibdsGrid.value(QStringLiteral("UNLOAD_DATE")).isNull());
    EXPECT_FALSE(list->fibdsGrid.value(QStringLiteral("TAX_TYPE_NAME")).isNull());

    // The document number now fits both the original and its copy, so the sent row is found by ID,
    // through the file name that only it has.
    ASSERT_TRUE(list->dsGrid.locate(
        QStringLiteral("ID"),
        queryValue(QStringLiteral("select ID from TAX_BENEFITS_TBL where FILE_NAME is not null"))));
    {
        ModalHands hands(5s);
        hands.when<TfrmTaxBenefit>([](TfrmTaxBenefit& card) {
            card.findChild<grid::DbLineEdit*>(QStringLiteral("edtBenefitType"))
                ->setText(QStringLiteral("Исправлено"));
            SaveScreenshot(card, QStringLiteral("tax-benefit-card.png"));
            card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        });
        list->action(QStringLiteral("actEdit"))->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    // The new text and the old file name are sought in one condition, so the edit must have been
    // saved on the very row that still has its stamp.
    EXPECT_EQ(
        count(QStringLiteral("BENEFIT_TYPE = 'Исправлено' and FILE_NAME = 'T016501650000000123001.txt'")), 1);
    // The copy has to go: the unloading test expects exactly two rows due, and a leftover copy
    // would make three.
    execSql(
        QStringLiteral("delete from TAX_BENEFITS_TBL where REASON_DOC_NUM = '45-ОЗ' and FILE_NAME is null"));
    execSql(
        QStringLiteral("update TAX_BENEFITS_TBL set BENEFIT_TYPE = 'x' where BENEFIT_TYPE = 'Исправлено'"));
}

// Copy goes with edit: an empty register offers neither.
TEST_F(TaxBenefitsTest, CopyIsEnabledAsEdit)
{
    auto list = std::make_unique<TfrmTaxBenefits>(state);
    EXPECT_TRUE(list->action(QStringLiteral("actCopy"))->isEnabled());
    // No row matches this filter, which empties the grid without deleting anything from the shared
    // database.
    list->dsGrid.setFilterText(QStringLiteral("REASON_DOC_NUM = 'нет такого'"));
    list->alGridUpdate();
    EXPECT_FALSE(list->action(QStringLiteral("actEdit"))->isEnabled());
    EXPECT_FALSE(list->action(QStringLiteral("actCopy"))->isEnabled());
}

// An empty second argument means no narrowing. Both lists begin with a blank item, show a repeated
// value once and add nothing for a row without a stamp: the five rows here give two dates and
// three files after the blank.
TEST(CancelUnloadingLists, ChoosingInOneListNarrowsTheOther)
{
    const QDate day(2024, 3, 1), other(2024, 4, 2);
    const std::vector<TUnloadingStamp> rows{{},
                                            {day, QStringLiteral("a.txt")},
                                            {day, QStringLiteral("b'c.txt")},
                                            {other, QStringLiteral("d.txt")},
                                            {day, QStringLiteral("a.txt")}};
    const QStringList allDates{QString(), QStringLiteral("01.03.2024"), QStringLiteral("02.04.2024")};
    EXPECT_EQ(UnloadDateItems(rows, {}), allDates);
    EXPECT_EQ(UnloadFileNameItems(rows, {}),
              QStringList(
                  {QString(), QStringLiteral("a.txt"), QStringLiteral("b'c.txt"), QStringLiteral("d.txt")}));
    // Two files of one day; a quote in a name is only a character.
    EXPECT_EQ(UnloadFileNameItems(rows, day),
              QStringList({QString(), QStringLiteral("a.txt"), QStringLiteral("b'c.txt")}));
    EXPECT_EQ(UnloadDateItems(rows, QStringLiteral("b'c.txt")),
              QStringList({QString(), QStringLiteral("01.03.2024")}));
    // Two rows, neither of them unloaded, leave just the blank item.
    EXPECT_EQ(UnloadDateItems({{}, {}}, {}), QStringList{QString()});
}

// Unloading from a filtered register asks first; the T01 stamps the due rows, and the cancel of that
// unloading, preselected on the current row, makes them due again.
TEST_F(TaxBenefitsTest, UnloadFromTheRegisterAndCancelIt)
{
    auto list = std::make_unique<TfrmTaxBenefits>(state);
    {
        // The count of 2 is the blank item plus that file.
        TfrmCancelTaxBenefitsUnloading before(state.ctx);
        EXPECT_EQ(before.findChild<QComboBox*>(QStringLiteral("cbbFileName"))->count(),
                  2); // the demo's one file
    }
    list->dsGrid.setFilterText(QStringLiteral("REASON_DOC_NUM = '12'"));
    {
        // Answering No must leave the rows due, or the unloading further down would not find two.
        MessageBoxAnswerer no(QMessageBox::No);
        list->action(QStringLiteral("actUnloadTaxBenefits"))->trigger();
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_TRUE(no.texts[0].startsWith(QStringLiteral("К списку применен фильтр")));
    }
    // With the filter gone the question is not asked again, so the success message is the only box
    // expected below.
    list->dsGrid.clearFilter();
    QTemporaryDir folder;
    {
        ModalHands hands(5s);
        hands.when<TfrmTaxBenefitsUnloadingParams>([&](TfrmTaxBenefitsUnloadingParams& d) {
            for (const auto& [name, text] : {std::pair{"edtName", "Финансовое управление"},
                                             {"edtINN", "6501000001"},
                                             {"edtKPP", "650101001"},
                                             {"edtSONO", "6501"},
                                             {"edtNum", "5"}})
                d.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
            // Stands in for the folder choice and must be set before the save button is clicked.
            d.askFolder = [&] {
                return folder.path();
            };
            SaveScreenshot(d, QStringLiteral("tax-benefits-unloading.png"));
            d.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
            // If saving did not close the dialog, it is rejected here so that the modal call ends
            // and the checks below can fail, instead of the test hanging.
            if (d.isVisible())
                d.reject();
        });
        MessageBoxAnswerer boxes(QMessageBox::Yes);
        list->action(QStringLiteral("actUnloadTaxBenefits"))->trigger();
        EXPECT_EQ(boxes.texts,
                  QStringList{QStringLiteral("Данные успешно выгружены.\r\nКоличество записей: 2.")});
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The row sent earlier has another file name, so the 2 counts just the rows stamped now; with
    // no unstamped row left, all three are accounted for.
    EXPECT_EQ(count(QStringLiteral("FILE_NAME = '") + files[0] +
                    QStringLiteral("' and UNLOAD_DATE = CURRENT_DATE")),
              2);
    EXPECT_EQ(count(QStringLiteral("FILE_NAME is null")), 0);
    // The register shows the stamp after the unloading.
    ASSERT_TRUE(list->dsGrid.locate(QStringLiteral("REASON_DOC_NUM"), fb::Value(QStringLiteral("12"))));
    // Values are read from the data set, which must first be brought to the grid's current row.
    // That row, document 12, is also the one the cancel dialog preselects from.
    ASSERT_TRUE(list->dsGrid.syncDataSetCurrent());
    EXPECT_EQ(list->fibdsGrid.value(QStringLiteral("FILE_NAME")).toString(), files[0]);

    // Set only inside the handler, so if the dialog never opens it stays false and the check after
    // the block fails, where the expectations inside would simply not run.
    bool okEnabled = false;
    {
        ModalHands hands(5s);
        hands.when<TfrmCancelTaxBenefitsUnloading>([&](TfrmCancelTaxBenefitsUnloading& d) {
            SaveScreenshot(d, QStringLiteral("tax-benefits-cancel.png"));
            EXPECT_EQ(d.fileName(), files[0]);
            EXPECT_EQ(d.unloadDate(), QDate::currentDate());
            okEnabled = d.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled();
            // The empty file lists every date again; the date alone does not let it go on.
            d.findChild<QComboBox*>(QStringLiteral("cbbFileName"))->setCurrentIndex(0);
            // The three items are the blank, the date of the earlier unloading and today.
            EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cbbUnloadDate"))->count(), 3);
            EXPECT_FALSE(d.findChild<QPushButton*>(QStringLiteral("btnOK"))->isEnabled());
            // Clearing the file disabled OK, so the pair is chosen again before accepting.
            d.Preselect(QDate::currentDate(), files[0]);
            d.accept();
        });
        list->action(QStringLiteral("actCancelTaxBenefitsUnloading"))->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(okEnabled);
    // Both stamp fields are cleared on the two rows of the cancelled file, while the row of the
    // other file keeps its own.
    EXPECT_EQ(count(QStringLiteral("FILE_NAME is null and UNLOAD_DATE is null")), 2);
    EXPECT_EQ(count(QStringLiteral("FILE_NAME = 'T016501650000000123001.txt'")), 1);
    // No new locate here: the current row is expected to be document 12 still, now reloaded
    // without its stamp.
    ASSERT_TRUE(list->dsGrid.syncDataSetCurrent());
    EXPECT_TRUE(list->fibdsGrid.value(QStringLiteral("FILE_NAME")).isNull());
}

} // namespace
