// The menu "Дополнительные своды и выборки" from the files of query/Additional/, and the plain list
// window each item opens with its questions.
#include "ProgramDbFixture.h"
#include "core/EVetlan.h"
#include "core/uAdditionalSvods.h"
#include "core/ufrmGrid.h"
#include "platform/text/Cp1251.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A stand-in key: "ENC:" and the SQL; anything else deciphers to nothing.
const QString kEnciphered = QStringLiteral("ENC:");

// Gives each test an empty start: no query folder, a decipherer that needs no real key, and a
// question handler that notes in asked what it was asked for.
class AdditionalSvodsTest : public ProgramDbFixture
{
protected:
    void SetUp() override
    {
        ProgramDbFixture::SetUp();
        folder = state.ctx.appPath + QStringLiteral("query/Additional/");
        QDir(folder).removeRecursively();
        // Text without the prefix gives a null string, which is how a file that can't be
        // deciphered is played.
        state.ctx.sqlDecryptor = [](const QString& text) {
            return text.startsWith(kEnciphered) ? text.mid(kEnciphered.size()) : QString();
        };
        // The answer carries the parameter's name, KBK_CODE giving "v KBK_CODE", so a value bound
        // to the wrong place shows. OKVED_CODE plays the cancelled question.
        state.svodQuestions.additional = [this](const QString& parameter) {
            asked << parameter;
            return parameter == QLatin1String("OKVED_CODE") ? QString() : QStringLiteral("v ") + parameter;
        };
    }
    void TearDown() override
    {
        QDir(folder).removeRecursively();
        ProgramDbFixture::TearDown();
    }

    // Makes the folder on demand, so a test that writes nothing keeps the case of a missing
    // folder. The text is stored in Windows-1251.
    void write(const QString& name, const QString& text)
    {
        QDir().mkpath(folder);
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text::toCp1251(text));
    }
    // Builds the menu again on each call, so the texts follow the files as they are now.
    QStringList items()
    {
        BuildAdditionalSvodsMenu(state, *main);
        QStringList texts;
        for (QAction* a : menu()->actions())
            texts << a->text();
        return texts;
    }
    QMenu* menu() { return main->findChild<QMenu*>(QStringLiteral("miAdditionalSvods")); }
    QList<QMdiSubWindow*> children() { return state.mdiArea->subWindowList(); }

    QString folder;
    QStringList asked;
};

} // namespace

TEST_F(AdditionalSvodsTest, TheMenuListsTheFilesInNameOrderAndAnItemOpensItsOwnFile)
{
    EXPECT_TRUE(items().isEmpty()) << "no folder";
    QDir().mkpath(folder);
    EXPECT_TRUE(items().isEmpty()) << "an empty folder";

    write(QStringLiteral("Недоимка_s.sql"), kEnciphered + QStringLiteral("select 2 as N from rdb$database"));
    write(QStringLiteral("Доходы & расходы_s.sql"),
          kEnciphered + QStringLiteral("select 1 as N from rdb$database"));
    // A folder with the right ending and a file with the wrong one: neither may become an item.
    QDir().mkpath(folder + QStringLiteral("Папка.sql"));
    write(QStringLiteral("Справка.txt"), QStringLiteral("not a query"));
    // Built again, the menu holds each item once.
    items();
    // "Доходы & расходы_s.sql" loses "_s.sql", and its ampersand is doubled because Qt takes a
    // single one in an action's text as the mark of a shortcut letter. It comes first by name
    // although it was written second.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Доходы && расходы"), QStringLiteral("Недоимка")}));

    menu()->actions().first()->trigger();
    ASSERT_EQ(children().size(), 1);
    auto* list = qobject_cast<TfrmGrid*>(children().first()->widget());
    ASSERT_NE(list, nullptr);
    // The doubling belongs to the menu text; the window's name and title keep the single
    // ampersand.
    EXPECT_EQ(list->objectName(), QStringLiteral("Доходы & расходы"));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Доходы & расходы"));
    ASSERT_TRUE(list->fibdsGrid.isActive());
    // The first item's query gives 1 and the other's gives 2, so the value shows which file was
    // run.
    EXPECT_EQ(list->fibdsGrid.value(QStringLiteral("N")).toInt64(), 1);
}

TEST_F(AdditionalSvodsTest, EachParameterIsAskedOnceInTheTablesOrderAndBoundToEveryOccurrence)
{
    // RESOURCE_ID stands here and once more in the loop below: it must be asked once and its
    // answer bound in both places.
    QString select = QStringLiteral("select cast(:RESOURCE_ID as varchar(40)) as AGAIN");
    QStringList parameters{"OKVED_CODE", "CATEGORY_CODE", "STATUS_CODE", "OKTMO_CODE", "KBK_CODE", "OKVED_ID",
                           "CATEGORY_ID", "STATUS_ID", "OKTMO_ID", "KBK_ID", "PREV_RESOURCE_ID", "RESOURCE_ID"};
    for (const QString& p : parameters)
        select += QStringLiteral(", cast(:%1 as varchar(40)) as %1").arg(p);
    select += QStringLiteral(", cast(:OTHER as varchar(40)) as OTHER from rdb$database");
    write(QStringLiteral("Все вопросы_s.sql"), kEnciphered + select);
    TfrmGrid* list = ShowAdditionalSvod(state, AdditionalSvods(folder).front());

    // The query names the parameters in the reverse of the order expected for the questions, so
    // asking in the order of the loop's columns would fail here.
    std::reverse(parameters.begin(), parameters.end());
    EXPECT_EQ(asked, parameters);
    ASSERT_TRUE(list->fibdsGrid.isActive());
    const fb::DataSet& ds = list->fibdsGrid;
    EXPECT_EQ(ds.value(QStringLiteral("AGAIN")).toString(), QStringLiteral("v RESOURCE_ID"));
    EXPECT_EQ(ds.value(QStringLiteral("RESOURCE_ID")).toString(), QStringLiteral("v RESOURCE_ID"));
    EXPECT_EQ(ds.value(QStringLiteral("KBK_CODE")).toString(), QStringLiteral("v KBK_CODE"));
    // A cancelled question gives an empty text; a parameter no question names stays null.
    EXPECT_EQ(ds.value(QStringLiteral("OKVED_CODE")).toString(), QString());
    EXPECT_FALSE(ds.value(QStringLiteral("OKVED_CODE")).isNull());
    EXPECT_TRUE(ds.value(QStringLiteral("OTHER")).isNull());
}

TEST_F(AdditionalSvodsTest, AFileThatDoesNotDecipherIsNamedAndItsWindowStaysOpenAndEmpty)
{
    // Written without the prefix, so the decipherer returns nothing for it although the SQL itself
    // is valid.
    write(QStringLiteral("Открытый_s.sql"), QStringLiteral("select 1 as N from rdb$database"));
    const TAdditionalSvod svod = AdditionalSvods(folder).front();
    try {
        ShowAdditionalSvod(state, svod);
        ADD_FAILURE() << "a plain text ran as an enciphered one";
    } catch (const EVetlan& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Открытый_s.sql"))) << e.what();
    }
    // The window is made before the text is deciphered, so the failure leaves it open with an
    // inactive data set, and no question has been put yet.
    ASSERT_EQ(children().size(), 1);
    EXPECT_FALSE(qobject_cast<TfrmGrid*>(children().first()->widget())->fibdsGrid.isActive());
    EXPECT_TRUE(asked.isEmpty());

    // Through the menu the error reaches the application's handler (the log here), not the caller.
    items();
    // The file goes after the menu was built, so the item is still there and fails when triggered.
    QFile::remove(svod.file);
    EXPECT_NO_THROW(menu()->actions().first()->trigger());
    EXPECT_TRUE(log().contains(QStringLiteral("Открытый_s.sql")));
    // One window is left from the direct call above and one from the menu; both failures keep
    // theirs.
    EXPECT_EQ(children().size(), 2);
}
