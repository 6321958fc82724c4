/*
 * Drives the options dialog over the PARAMETERS table. Tests store settings first, then build the
 * dialog, look at its widgets by object name, press the save button and read the table again. The
 * fixture clears the settings and opens the territory data set that each dialog is given. The last
 * test leaves the dialog out and checks that a group of settings is written as a whole or not at
 * all.
 */
#include "MessageBoxAnswerer.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/ufrmOptions.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Statement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

class OptionsTest : public VetlanDbFixture
{
protected:
    // Shared by the dialogs of a test and opened after the territories are inserted, so it holds
    // both rows. As a fixture member it outlives the dialogs that refer to it.
    fb::DataSet oktmo;

    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        exec(QStringLiteral("delete from PARAMETERS"));
        exec(QStringLiteral("delete from BUDGET_RECIPIENT_TBL"));
        // Two territories of one name: only the code tells them apart.
        exec(QStringLiteral(
            "insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('65 620 000', 'Заречный')"));
        exec(QStringLiteral(
            "insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('65 812 000', 'Заречный')"));
        OpenNamedDataSet(ctx, oktmo, QStringLiteral("NhiOKTMO"), {});
    }

    void exec(const QString& sql) { execSql(sql); }

    // Stores each value as a string under its code, even a flag or a number, so a test can plant
    // texts the dialog would not write itself.
    void set(const QString& code, const QString& value)
    {
        SetParameter(ctx, code, code, QStringLiteral("string"), value);
    }

    // An absent setting reads as an empty string.
    QString stored(const QString& code) { return GetParameter(ctx, code).toString(); }

    template <typename W> W* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<W*>(QString::fromLatin1(name));
    }
};

TEST_F(OptionsTest, StoredValuesShowAndSaveBackAsTheLoaderReadsThem)
{
    struct Case
    {
        const char* code;
        const char* storedValue; // nullptr: absent
        const char* widget;
        bool shownChecked;
        const char* saved;
    };
    // Case does not matter in a stored flag: "TRUE" is shown checked and saved as "True", while
    // "да" counts as false. When absent, LOAD_CLICHES is on but the other two flags are off. A
    // number that cannot be read becomes 0.
    const Case cases[] = {
        {"SIMPLE_LOADING", nullptr, "chkbSimpleLoading", false, "False"},
        {"SIMPLE_LOADING", "TRUE", "chkbSimpleLoading", true, "True"},
        {"SIMPLE_LOADING", "да", "chkbSimpleLoading", false, "False"},
        {"LOAD_CLICHES", nullptr, "cbLoadCliches", true, "True"},
        {"LOAD_CLICHES", "false", "cbLoadCliches", false, "False"},
        {"OPEN_REP_CONSTR", nullptr, "chkbRepConstr", false, "False"},
        {"OPEN_REP_CONSTR", "True", "chkbRepConstr", true, "True"},
        {"LOAD_COLUMN_NAMES", "1", "rbCodesOnly", true, "1"},
        {"LOAD_COLUMN_NAMES", "x", "rbFullNames", true, "0"}, // not a number: the default
        {"GRID_FORMAT", "2", nullptr, false, "2"},
        {"GRID_FORMAT", "junk", nullptr, false, "0"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table. The territory code is stored as well, because
        // without a territory the save button is disabled and click() would do nothing.
        exec(QStringLiteral("delete from PARAMETERS"));
        set(QStringLiteral("OKTMO_CODE"), QStringLiteral("65 620 000"));
        if (c.storedValue)
            set(QString::fromLatin1(c.code), QString::fromUtf8(c.storedValue));
        TfrmOptions dialog(ctx, oktmo);
        // The GRID_FORMAT rows name no widget, so only the saved value is checked for them.
        if (c.widget) {
            auto* box = child<QAbstractButton>(dialog, c.widget);
            ASSERT_NE(box, nullptr) << c.widget;
            EXPECT_EQ(box->isChecked(), c.shownChecked)
                << c.code << "=" << (c.storedValue ? c.storedValue : "(absent)");
        }
        // Nothing was changed in the dialog, so the saved text is the loaded value in its normal
        // form.
        child<QPushButton>(dialog, "btnSave")->click();
        EXPECT_EQ(stored(QString::fromLatin1(c.code)), QString::fromLatin1(c.saved)) << c.code;
    }
}

// Both territories show the same text in the combo box, so only the saved code tells which one was
// chosen; a match by name could have given 65 620 000.
TEST_F(OptionsTest, TheStoredCodeChoosesAmongTerritoriesOfOneName)
{
    set(QStringLiteral("OKTMO_CODE"), QStringLiteral("65 812 000"));
    set(QStringLiteral("OKTMO_NAME"), QStringLiteral("Заречный"));
    set(QStringLiteral("REGION_NAME"), QStringLiteral("65 Зареченская область"));
    TfrmOptions dialog(ctx, oktmo);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры"));
    EXPECT_EQ(child<QComboBox>(dialog, "cbbOKTMO")->currentText(), QStringLiteral("Заречный"));
    SaveScreenshot(dialog, QStringLiteral("vetlan-options.png"));
    child<QTabWidget>(dialog, "pgcOptions")->setCurrentIndex(1);
    SaveScreenshot(dialog, QStringLiteral("vetlan-options-2.png"));
    child<QPushButton>(dialog, "btnSave")->click();
    EXPECT_EQ(stored(QStringLiteral("OKTMO_CODE")), QStringLiteral("65 812 000"));
    EXPECT_EQ(stored(QStringLiteral("OKTMO_NAME")), QStringLiteral("Заречный"));
    EXPECT_EQ(stored(QStringLiteral("REGION_NAME")), QStringLiteral("65 Зареченская область"));
}

TEST_F(OptionsTest, SaveNeedsATerritoryAndDesignerModeAsksFirst)
{
    TfrmOptions dialog(ctx, oktmo);
    dialog.show();
    auto* save = child<QPushButton>(dialog, "btnSave");
    EXPECT_FALSE(save->isEnabled()); // nothing stored, nothing chosen
    // Of the two territories, index 1 is the one with the code 65 812 000, as the last check
    // confirms.
    child<QComboBox>(dialog, "cbbOKTMO")->setCurrentIndex(1);
    EXPECT_TRUE(save->isEnabled());

    auto* designer = child<QCheckBox>(dialog, "chkbRepConstr");
    {
        // Answering No must put the box back to unchecked, though the click had already switched
        // it.
        MessageBoxAnswerer answer(QMessageBox::No);
        designer->click();
        EXPECT_FALSE(designer->isChecked());
        ASSERT_EQ(answer.captions, QStringList{QStringLiteral("Внимание!")});
        EXPECT_TRUE(answer.texts[0].startsWith(
            QStringLiteral("Вы уверены, что хотите открывать отчеты в режиме конструктора?")));
    }
    {
        MessageBoxAnswerer answer(QMessageBox::Yes);
        designer->click();
        EXPECT_TRUE(designer->isChecked());
    }
    EXPECT_TRUE(stored(QStringLiteral("OPEN_REP_CONSTR")).isEmpty()); // nothing written before saving
    save->click();
    EXPECT_EQ(stored(QStringLiteral("OPEN_REP_CONSTR")), QStringLiteral("True"));
    EXPECT_EQ(stored(QStringLiteral("OKTMO_CODE")), QStringLiteral("65 812 000"));
}

TEST_F(OptionsTest, SettingsAreSavedInOneTransaction)
{
    set(QStringLiteral("RECEIVER_NAME"), QStringLiteral("Финуправление"));
    // The second value does not fit the column: neither is written.
    EXPECT_ANY_THROW(SetParameters(
        ctx, {{QStringLiteral("RECEIVER_NAME"), {}, QStringLiteral("string"), QStringLiteral("Другое")},
              {QStringLiteral("S_LONG"), {}, QStringLiteral("string"), QString(5000, QLatin1Char('x'))}}));
    // The first value fits and would have stayed had each setting been committed on its own; the
    // old text shows that the failure of the second undid it.
    EXPECT_EQ(stored(QStringLiteral("RECEIVER_NAME")), QStringLiteral("Финуправление"));
    EXPECT_TRUE(GetParameter(ctx, QStringLiteral("S_LONG")).isNull());
}
