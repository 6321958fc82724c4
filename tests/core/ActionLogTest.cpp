// Every named action that runs leaves its line in the log, whichever window holds it.
#include "ProgramDbFixture.h"
#include "core/uActionLog.h"
#include "core/ufrmGrid.h"

#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>
#include <optional>

namespace {

class ActionLogTest : public ProgramDbFixture
{
protected:
    void SetUp() override
    {
        ProgramDbFixture::SetUp();
        actionLog = InstallActionLog();
    }
    void TearDown() override
    {
        delete actionLog;
        ProgramDbFixture::TearDown();
    }

    QObject* actionLog = nullptr;
};

} // namespace

TEST_F(ActionLogTest, TheMainWindowsTheListsAndTheDialogsActionsAreLogged)
{
    bool ran = false;
    main->BindMenu({{QStringLiteral("actNhiPercents"), [&](QObject*) { ran = true; }, {}, {}}});
    main->show();
    main->menuAction(QStringLiteral("actNhiPercents"))->trigger();
    ASSERT_TRUE(ran);

    TfrmGrid list(state.ctx);
    list.BindDataSet(state.books.fibdsNhiTaxTypes);
    list.show();
    QAction* refresh = list.action(QStringLiteral("actRefresh"));
    ASSERT_TRUE(refresh && refresh->isEnabled());
    refresh->trigger();

    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmAsk"));
    auto* named = new QAction(QStringLiteral("Да"), &dialog);
    named->setObjectName(QStringLiteral("actYes"));
    // A form puts its actions on its bars before it connects them, as the generated forms do: the line
    // comes before the handler, which may open a modal window.
    dialog.addAction(named);
    std::optional<bool> loggedFirst;
    QObject::connect(named, &QAction::triggered, &dialog, [&] {
        if (!loggedFirst)
            loggedFirst = log().contains(QStringLiteral("Executing action actYes"));
    });
    new QAction(QStringLiteral("Без имени"), &dialog); // an action with no name leaves no line
    dialog.show();
    named->trigger();
    for (QAction* a : dialog.findChildren<QAction*>())
        a->trigger();

    EXPECT_EQ(loggedFirst, true);
    const QString text = log();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Executing action actNhiPercents on form ") + main->objectName()));
    EXPECT_TRUE(text.contains(QStringLiteral("Executing action actRefresh on form frmGrid")));
    EXPECT_EQ(text.count(QStringLiteral("Executing action actYes on form frmAsk")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Executing action ")), 4);
}
