// The menus follow a change of the territory level at once: after the options dialog and after the
// connection a restore opens again, without a menu being opened first.
#include "ProgramDbFixture.h"
#include "core/uCommonProcs_Settings.h"
#include "core/ufrmOptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test starts in territory 99 with a district, Район, beside it. The territory rules are the
// ones bound here, so what the tests see of the menus comes from them.
class AccessRulesTest : public ProgramDbFixture
{
protected:
    void SetUp() override
    {
        ProgramDbFixture::SetUp();
        execSql(QStringLiteral("insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('99', 'Край')"));
        execSql(QStringLiteral(
            "insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('99 620 000', 'Район')"));
        // The two rows went in by plain SQL, so the books are opened anew to read them.
        state.books.close();
        state.books.open(state.ctx);
        setTerritory(QStringLiteral("99"), QStringLiteral("Край"));
        TMenuRows rows;
        AddTerritoryRules(rows);
        main->BindMenu(rows);
    }
    void TearDown() override
    {
        // A test that stops between CloseConnection and OpenConnection leaves no connection to
        // delete through. The prefix takes both the 99 row and the 99 620 000 row.
        if (state.ctx.fibdbVetlan.isConnected())
            execSql(QStringLiteral("delete from BUDGET_RECIPIENT_TBL where OKTMO_CODE starting with '99'"));
        ProgramDbFixture::TearDown();
    }

    // Stores the code and the name as two parameters and refreshes nothing: the level follows at
    // RefreshRegion or when the connection is opened again.
    void setTerritory(const QString& code, const QString& name)
    {
        SetParameter(state.ctx, QStringLiteral("OKTMO_CODE"), QStringLiteral("OKTMO_CODE"),
                     QStringLiteral("string"), code);
        SetParameter(state.ctx, QStringLiteral("OKTMO_NAME"), QStringLiteral("OKTMO_NAME"),
                     QStringLiteral("string"), name);
    }
    // A name may belong to an action or to a submenu, whose visibility is held by its own
    // menuAction. It must be one of the two, as the second lookup is used unchecked.
    bool visible(const char* name)
    {
        if (QAction* a = main->menuAction(QString::fromLatin1(name)))
            return a->isVisible();
        return main->findChild<QMenu*>(QString::fromLatin1(name))->menuAction()->isVisible();
    }
};

} // namespace

TEST_F(AccessRulesTest, TheLevelChosenInTheOptionsShowsAtOnce)
{
    state.RefreshRegion();
    ASSERT_EQ(state.login.MunicipalityLevel, 0);
    EXPECT_TRUE(visible("miSvodMonitoring"));
    EXPECT_FALSE(visible("actCrossPGS_KBK_All"));

    bool answered = false;
    // Queued before the dialog opens, because actPrmParametersExecute returns after the dialog
    // closes and the lambda has to run inside its event loop. A failed ASSERT leaves just the
    // lambda, so answered, set last, tells the test that the steps were done.
    QTimer::singleShot(0, [&] {
        auto* options = qobject_cast<TfrmOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(options, nullptr);
        auto* territory = options->findChild<QComboBox*>(QStringLiteral("cbbOKTMO"));
        const int district = territory->findText(QStringLiteral("Район"));
        ASSERT_GE(district, 0);
        territory->setCurrentIndex(district);
        options->findChild<QRadioButton*>(QStringLiteral("rbFullNames"))->setChecked(true);
        options->findChild<QAbstractButton*>(QStringLiteral("btnSave"))->click();
        answered = true;
    });
    main->actPrmParametersExecute();
    ASSERT_TRUE(answered);
    // Code 99 gave level 0, 99 620 000 gives level 1: one set of items goes and the other comes.
    EXPECT_EQ(state.login.MunicipalityLevel, 1);
    EXPECT_FALSE(visible("miSvodMonitoring"));
    EXPECT_FALSE(visible("actSvodChargeEnterMRGO_KBK"));
    EXPECT_TRUE(visible("actCrossPGS_KBK_All"));
    EXPECT_TRUE(visible("actSvodTaxStatusMRGO_Ex"));
}

TEST_F(AccessRulesTest, TheLevelOfARestoredDatabaseShowsAtOnce)
{
    state.RefreshRegion();
    ASSERT_TRUE(visible("actSvodTaxStatusMRGO_Ex"));
    // The restored copy holds a settlement's territory.
    setTerritory(QStringLiteral("99 701 000"), QStringLiteral("Поселение"));
    // OpenConnection takes no arguments, so the database and the login are put in place first.
    state.login.params = {databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}};
    ASSERT_TRUE(state.CloseConnection());
    state.OpenConnection();
    // Code 99 701 000 gives level 2 with no RefreshRegion from the test. actSvodTaxStatusMRGO_Ex,
    // seen at levels 0 and 1, is hidden here.
    EXPECT_EQ(state.login.MunicipalityLevel, 2);
    EXPECT_FALSE(visible("actSvodTaxStatusMRGO_Ex"));
    EXPECT_FALSE(visible("miSvodMonitoring"));
    EXPECT_FALSE(visible("actCrossPGS_KBK_All"));
}
