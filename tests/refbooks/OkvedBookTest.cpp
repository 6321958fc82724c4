/*
 * Drives the OKVED list window and its card against a test database: the code pattern, the tree
 * and its link with the grid, the parent lookup, the remembered view and the search. Before each
 * test the fixture puts a small known set of codes in the table and then opens the books, and the
 * test makes its window on that data set. Commands that open a card go through run, which works
 * the card from a timer while the command is still waiting.
 */
#include "MessageBoxAnswerer.h"
#include "ProgramDbFixture.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/FindDialog.h"
#include "platform/text/IniFile.h"
#include "refbooks/ufrmNhiOKVED.h"
#include "refbooks/ufrmNhiOKVEDs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

class OkvedBookTest : public ProgramDbFixture
{
protected:
    // Parents are cleared first so that no row refers to another during the deletion. Row "0" is
    // kept and appears in the expected trees. A parent has to be added before its children,
    // because add looks it up by code, and the books are opened last so that they load the
    // finished set.
    void SetUp() override
    {
        ProgramDbFixture::SetUp();
        execSql(QStringLiteral("update OKVED_TBL set PARENT_ID = null"));
        execSql(QStringLiteral("delete from OKVED_TBL where CODE <> '0'"));
        add(QStringLiteral("01"), {});
        add(QStringLiteral("01.1"), QStringLiteral("01"));
        add(QStringLiteral("01.11"), QStringLiteral("01.1"));
        add(QStringLiteral("01.4"), QStringLiteral("01"));
        add(QStringLiteral("10"), {});
        state.books.open(state.ctx);
    }
    // When no row has the parent's code, the inner select gives null and the new row becomes a
    // root.
    void add(const QString& code, const QString& parent)
    {
        execSql(QStringLiteral("insert into OKVED_TBL (CODE, NAME, PARENT_ID) values (?, ?, (select ID from "
                               "OKVED_TBL where CODE = ?))"),
                {code, QStringLiteral("Вид ") + code, parent});
    }
    QString idOf(const QString& code)
    {
        return queryValue(QStringLiteral("select ID from OKVED_TBL where CODE = ?"), {code}).toString();
    }
    // The window works on the data set the books hold, so rows changed by SQL beforehand show in
    // it only after the books are opened again.
    std::unique_ptr<TfrmNhiOKVEDs> open()
    {
        return std::make_unique<TfrmNhiOKVEDs>(state.ctx, state.books.fibdsNhiOKVED);
    }
    QString dbIni() const { return state.ctx.appPath + QStringLiteral("DB.ini"); }

    // The tree as lines "code" indented by two blanks a level, in the tree's order.
    static QStringList outline(const QTreeWidget& tree)
    {
        QStringList lines;
        // The lambda calls itself, which needs a declared type, hence std::function and the
        // capture by reference.
        std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
            // A node's text is the code, a blank and the name, so the part before the first blank
            // is the code.
            lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0).section(QLatin1Char(' '), 0, 0);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            walk(tree.topLevelItem(i), 0);
        return lines;
    }
    // Reads the grid's side of the selection; nodeCode reads the tree's. Tests compare both to see
    // that they stay on the same row.
    static QString currentCode(const TfrmGrid& w)
    {
        return w.dsGrid.value(w.dsGrid.currentPosition(), w.dsGrid.fieldIndex(QStringLiteral("CODE")))
            .toString();
    }
    static QString nodeCode(const QTreeWidget& tree)
    {
        return tree.currentItem() ? tree.currentItem()->text(0).section(QLatin1Char(' '), 0, 0) : QString();
    }
    // Runs the list's command; hands act on the card it opens, which is closed afterwards when still open.
    static void run(TfrmGrid& w, const char* action, const std::function<void(QDialog&)>& hands)
    {
        // The timer has to be set before the trigger: it fires in the event loop of the open card,
        // while trigger has not yet returned. For the same reason the references it captures are
        // still valid, and a card left open would keep trigger from returning.
        QTimer::singleShot(0, w.EditForm(), [&] {
            hands(*w.EditForm());
            if (w.EditForm()->isVisible())
                w.EditForm()->reject();
        });
        w.action(QString::fromLatin1(action))->trigger();
    }
    static void type(QDialog& card, const char* editor, const QString& text)
    {
        card.findChild<grid::DbLineEdit*>(QString::fromLatin1(editor))->setText(text);
    }
    static QStringList parentChoices(QDialog& card)
    {
        auto* parent = card.findChild<grid::DbLookupCombo*>(QStringLiteral("cbbParent"));
        QStringList codes;
        for (int i = 0; i < parent->count(); ++i)
            codes << parent->itemText(i);
        return codes;
    }
    static void chooseParent(QDialog& card, const QString& code)
    {
        auto* parent = card.findChild<grid::DbLookupCombo*>(QStringLiteral("cbbParent"));
        const int i = parent->findText(code);
        // A failed assertion leaves only this function; the caller's remaining steps still run and
        // run still closes the card.
        ASSERT_GE(i, 0) << code.toStdString();
        parent->setCurrentIndex(i);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand to reach the card's handlers.
        emit parent->activated(i);
    }
};

} // namespace

// Each alternative is enough by itself: "1.11" has neither two leading digits nor a final "0" and
// fails, while "1.10" passes through its last digit alone.
TEST(OkvedCodeTest, TheCodePatternMatchesAnywhereWithItsAlternationLoosest)
{
    const struct
    {
        const char* code;
        bool accepted;
    } cases[] = {
        {"01.11.1", true},
        {"01.11.11", true},
        {"01.11", true},
        {"01", true},
        {"0", true},
        {"1.11", false},
        {"", false},
        {"1", false},
        {"a.b", false},
        // begins with two digits, or ends with "0": passes as the book always took it
        {"01xyz", true},
        {"01.1", true},
        {"ab0", true},
        {"1.10", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOkvedCodeAccepted(QString::fromUtf8(c.code)), c.accepted) << c.code;
}

TEST_F(OkvedBookTest, SaveIsEnabledExactlyWhileTheCodeIsAccepted)
{
    auto w = open();
    run(*w, "actAddNew", [&](QDialog& card) {
        auto* save = card.findChild<QPushButton*>(QStringLiteral("btnSave"));
        EXPECT_FALSE(save->isEnabled()); // an empty code
        // Refused and accepted codes alternate, so the button has to switch both ways. It is
        // compared with the function itself, which keeps the card and the rule from drifting
        // apart.
        for (const char* code : {"1.11", "01.11.1", "a.b", "0", "1"}) {
            type(card, "edtCode", QString::fromUtf8(code));
            EXPECT_EQ(save->isEnabled(), IsOkvedCodeAccepted(QString::fromUtf8(code))) << code;
        }
    });
}

TEST_F(OkvedBookTest, TheTreeNestsTheCodesAndFollowsAddsAndItsCurrentRowIsTheGrids)
{
    auto w = open();
    ASSERT_TRUE(w->treeShown()); // no OKVED_VIEW key yet
    EXPECT_EQ(outline(*w->tvOKVED), (QStringList{"0", "01", "  01.1", "    01.11", "  01.4", "10"}));
    // The second root is "01" and its first child "01.1"; choosing the node must move the grid to
    // that row.
    w->tvOKVED->setCurrentItem(w->tvOKVED->topLevelItem(1)->child(0));
    EXPECT_EQ(currentCode(*w), QStringLiteral("01.1"));

    run(*w, "actAddNew", [&](QDialog& card) {
        type(card, "edtCode", QStringLiteral("01.12"));
        type(card, "edtName", QStringLiteral("Выращивание риса"));
        chooseParent(card, QStringLiteral("01.1"));
        card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    // A code added without a parent goes under the one a level up, by the book's script.
    run(*w, "actAddNew", [&](QDialog& card) {
        type(card, "edtCode", QStringLiteral("01.41"));
        type(card, "edtName", QStringLiteral("Молочный скот"));
        card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    EXPECT_EQ(outline(*w->tvOKVED),
              (QStringList{"0", "01", "  01.1", "    01.11", "    01.12", "  01.4", "    01.41", "10"}));
    // The row saved last is current on both sides, even though the tree has gained nodes since the
    // window opened.
    EXPECT_EQ(nodeCode(*w->tvOKVED), QStringLiteral("01.41"));
    EXPECT_EQ(currentCode(*w), QStringLiteral("01.41"));
}

TEST_F(OkvedBookTest, TheTreeIsBuiltAgainOnlyWhenAChangeCanMoveOrRenameANode)
{
    auto w = open();
    w->tvOKVED->setCurrentItem(w->tvOKVED->topLevelItem(2));
    ASSERT_EQ(currentCode(*w), QStringLiteral("10"));
    // The mark lives on the first node itself. Building the tree again makes new nodes without it,
    // so its absence shows a rebuild; it must be set anew after each one, or rebuilt stays true.
    const auto mark = [&] {
        w->tvOKVED->topLevelItem(0)->setData(0, Qt::UserRole + 1, true);
    };
    const auto rebuilt = [&] {
        return !w->tvOKVED->topLevelItem(0)->data(0, Qt::UserRole + 1).toBool();
    };
    const auto save = [](QDialog& card) {
        card.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    };

    mark();
    run(*w, "actEdit", [&](QDialog& card) {
        card.findChild<QCheckBox*>(QStringLiteral("chbIsActive"))->click();
        save(card);
    });
    EXPECT_FALSE(rebuilt()) << "the flag alone";
    {
        // The answer No leaves the row in place, so the mark set before the first edit must still
        // be there.
        MessageBoxAnswerer no(QMessageBox::No);
        w->action(QStringLiteral("actDelete"))->trigger();
    }
    EXPECT_FALSE(rebuilt()) << "a deletion cancelled";
    run(*w, "actEdit", [&](QDialog& card) {
        type(card, "edtName", QStringLiteral("Пищевые продукты"));
        save(card);
    });
    EXPECT_TRUE(rebuilt()) << "a name";
    EXPECT_EQ(w->tvOKVED->topLevelItem(2)->text(0), QStringLiteral("10 Пищевые продукты"));
    mark();
    {
        MessageBoxAnswerer yes(QMessageBox::Yes);
        w->action(QStringLiteral("actDelete"))->trigger();
    }
    EXPECT_TRUE(rebuilt()) << "a deletion";
    EXPECT_EQ(outline(*w->tvOKVED), (QStringList{"0", "01", "  01.1", "    01.11", "  01.4"}));
}

TEST_F(OkvedBookTest, TheParentLookupLeavesOutTheRowAndItsSubtreeAndOffersCodesAddedMeanwhile)
{
    auto w = open();
    // The books are not opened again here, so "02" in the lists below shows that the lookup is not
    // limited to the rows loaded at the start.
    add(QStringLiteral("02"), {}); // by another user, after the card was made
    w->dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("01"));
    run(*w, "actEdit", [&](QDialog& card) {
        // A row placed under its own descendant would form a cycle. For "01" that rules out
        // "01.1", "01.11" and "01.4" as well as itself; "01.1" below loses only itself and
        // "01.11", and its present parent stays on offer.
        EXPECT_EQ(parentChoices(card), (QStringList{"0", "02", "10"}));
    });
    w->dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("01.1"));
    run(*w, "actEdit", [&](QDialog& card) {
        EXPECT_EQ(parentChoices(card), (QStringList{"0", "01", "01.4", "02", "10"}));
    });
}

// A cycle made outside the program: the tree is built without it, and the card of a row in it offers
// neither of its rows.
TEST_F(OkvedBookTest, ACycleInTheRowsEndsTheTreeAndTheLookup)
{
    // Now "01" hangs under "01.11", that under "01.1", and that under "01" again. None of them is
    // reached from a root, and "01.4" drops out with them as a child of "01".
    execSql(QStringLiteral("update OKVED_TBL set PARENT_ID = (select ID from OKVED_TBL where CODE = '01.11') "
                           "where CODE = '01'"));
    state.books.open(state.ctx);
    // The answerer must exist before the window is made, because the message already comes up
    // while the tree is being built.
    MessageBoxAnswerer ok(QMessageBox::Ok);
    auto w = open();
    EXPECT_EQ(outline(*w->tvOKVED), (QStringList{"0", "10"}));
    EXPECT_EQ(ok.captions, (QStringList{"Не найден родитель"}));
    w->dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("01.1"));
    // "01.4" is missing too: it is not in the cycle, but it lies below "01" and so counts as part
    // of the subtree of "01.1".
    run(*w, "actEdit", [&](QDialog& card) { EXPECT_EQ(parentChoices(card), (QStringList{"0", "10"})); });
}

TEST_F(OkvedBookTest, TheChosenViewIsKeptAndChoosingTheShownOneWritesNothing)
{
    {
        auto w = open();
        // The tree is already shown, so this is no change and the file is not even created.
        w->action(QStringLiteral("actTreeView"))->trigger();
        EXPECT_FALSE(QFile::exists(dbIni()));
        // The second child of "01" is "01.4"; the list must open on the same row.
        w->tvOKVED->setCurrentItem(w->tvOKVED->topLevelItem(1)->child(1));
        w->action(QStringLiteral("actListView"))->trigger();
        EXPECT_FALSE(w->treeShown());
        EXPECT_EQ(currentCode(*w), QStringLiteral("01.4"));
    }
    EXPECT_EQ(text::IniFile(dbIni()).readString(u"APP", u"OKVED_VIEW"), QStringLiteral("LIST"));
    // Starting without the file makes sure that the next window sees only the value written here.
    // The view is read when a window is made, so each value needs a new one.
    ASSERT_TRUE(QFile::remove(dbIni()));
    ASSERT_TRUE(text::IniFile(dbIni()).writeString(u"APP", u"OKVED_VIEW", u"list"));
    EXPECT_TRUE(open()->treeShown()); // only "LIST" is the list
    ASSERT_TRUE(text::IniFile(dbIni()).writeString(u"APP", u"OKVED_VIEW", u"LIST"));
    auto w = open();
    EXPECT_FALSE(w->treeShown());
    EXPECT_TRUE(w->action(QStringLiteral("actListView"))->isChecked());
    w->dsGrid.locate(QStringLiteral("CODE"), QStringLiteral("10"));
    w->action(QStringLiteral("actTreeView"))->trigger();
    EXPECT_TRUE(w->treeShown());
    EXPECT_EQ(nodeCode(*w->tvOKVED), QStringLiteral("10"));
    EXPECT_EQ(text::IniFile(dbIni()).readString(u"APP", u"OKVED_VIEW"), QStringLiteral("TREE"));
}

TEST_F(OkvedBookTest, AFindFromTheTreeReturnsToItWithTheFoundRowsNode)
{
    auto w = open();
    // As in run, the timer comes first, since the dialog is modal and holds up the trigger below
    // until it is rejected.
    QTimer::singleShot(0, w.get(), [] {
        auto* find = qobject_cast<grid::FindDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(find, nullptr);
        find->findChild<QLineEdit*>()->setText(QStringLiteral("01.4"));
        find->findNext();
        find->reject();
    });
    w->action(QStringLiteral("actFind"))->trigger();
    EXPECT_TRUE(w->treeShown());
    EXPECT_EQ(nodeCode(*w->tvOKVED), QStringLiteral("01.4"));
    // A search is not a choice of view, so it must leave nothing stored.
    EXPECT_FALSE(QFile::exists(dbIni()));
}
