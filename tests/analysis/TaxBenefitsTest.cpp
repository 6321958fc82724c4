#include "ModalHands.h"
#include "ProgramDbFixture.h"
#include "analysis/ufrmTaxBenefit.h"
#include "analysis/ufrmTaxBenefits.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DbLineEdit.h"

#include <QAction>
#include <QPushButton>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

class TaxBenefitsTest : public ProgramDbFixture
{
protected:
    static void SetUpTestSuite() { CreateSuiteDatabase(true); }

    std::int64_t count(const QString& where)
    {
        return queryValue(QStringLiteral("select count(*) from TAX_BENEFITS_TBL where ") + where).toInt64();
    }
    // Goes to the register's row of that document number.
    static void locate(TfrmTaxBenefits& list, const QString& num)
    {
        ASSERT_TRUE(list.dsGrid.locate(QStringLiteral("REASON_DOC_NUM"), fb::Value(num)));
    }
};

// A copy is a new row of the same document, tax, КБК, category and kind, due for unloading; an edit of a
// sent row keeps its stamp.
TEST_F(TaxBenefitsTest, ACopyIsDueAndAnEditKeepsTheStamp)
{
    auto list = std::make_unique<TfrmTaxBenefits>(state);
    locate(*list, QStringLiteral("45-ОЗ"));
    {
        ModalHands hands(5s);
        hands.when<TfrmTaxBenefit>(
            [](TfrmTaxBenefit& card) { card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click(); });
        ASSERT_TRUE(list->action(QStringLiteral("actCopy"))->isEnabled());
        list->action(QStringLiteral("actCopy"))->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    const QString same = QStringLiteral("REASON_DOC_NUM = '45-ОЗ' and (select count(distinct REASON_DOC_NAME "
                                        "|| REASON_DOC_DATE || TAX_TYPE_ID || "
                                        "KBK_ID || TAX_BENEFIT_PAYER_CATEGORY_ID || BENEFIT_TYPE) from "
                                        "TAX_BENEFITS_TBL where REASON_DOC_NUM = "
                                        "'45-ОЗ') = 1");
    EXPECT_EQ(count(same), 2);
    EXPECT_EQ(count(QStringLiteral("REASON_DOC_NUM = '45-ОЗ' and UNLOAD_DATE is null and FILE_NAME is null")),
              1);
    EXPECT_EQ(list->fibdsGrid.recordCount(), 4); // refreshed: the copy shows with its joined names
    // The copy is current after the refresh, and its tax type's name came with it.
    ASSERT_TRUE(list->dsGrid.syncDataSetCurrent());
    EXPECT_TRUE(list->fibdsGrid.value(QStringLiteral("UNLOAD_DATE")).isNull());
    EXPECT_FALSE(list->fibdsGrid.value(QStringLiteral("TAX_TYPE_NAME")).isNull());

    ASSERT_TRUE(list->dsGrid.locate(
        QStringLiteral("ID"),
        queryValue(QStringLiteral("select ID from TAX_BENEFITS_TBL where FILE_NAME is not null"))));
    {
        ModalHands hands(5s);
        hands.when<TfrmTaxBenefit>([](TfrmTaxBenefit& card) {
            card.findChild<grid::DbLineEdit*>(QStringLiteral("edtBenefitType"))
                ->setText(QStringLiteral("Исправлено"));
            card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        });
        list->action(QStringLiteral("actEdit"))->trigger();
        EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(
        count(QStringLiteral("BENEFIT_TYPE = 'Исправлено' and FILE_NAME = 'T016501650000000123001.txt'")), 1);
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
    list->dsGrid.setFilterText(QStringLiteral("REASON_DOC_NUM = 'нет такого'"));
    list->alGridUpdate();
    EXPECT_FALSE(list->action(QStringLiteral("actEdit"))->isEnabled());
    EXPECT_FALSE(list->action(QStringLiteral("actCopy"))->isEnabled());
}

} // namespace
