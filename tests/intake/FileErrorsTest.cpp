// The results window of the format check on the demo database.
#include "ErrorBoxCloser.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "intake/uFormatCheck.h"
#include "intake/ufrmAddCode.h"
#include "intake/ufrmFileErrors.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

class FileErrorsTest : public VetlanDbFixture
{
protected:
    static void SetUpTestSuite()
    {
        VetlanDbFixture::SetUpTestSuite();
        QFile::remove(databasePath());
        CreateVetlanDatabase(databasePath(), QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    }

    static TCheckFindings findings()
    {
        TCheckFindings f;
        f.UnknownOkato = {QStringLiteral("65999999999")};
        f.UnknownOktmo = {QStringLiteral("65888888")};
        f.UnknownKbk = {QStringLiteral("18210999999990000110"), QStringLiteral("18210102010010000110")};
        f.UnknownCategories = {QString()};
        f.UnknownStatuses = {QStringLiteral("77")};
        f.BadMoney.push_back({QStringLiteral("/tmp/TAX.txt"), QStringLiteral("A-1"), QStringLiteral("01.02.2024"),
                              QStringLiteral("40120"), QStringLiteral("12.3a4")});
        return f;
    }
    QString text(TfrmFileErrors& w, const char* label)
    {
        return w.findChild<QLabel*>(QString::fromLatin1(label))->text();
    }
    // Names the current row of a tab through its dialog, as the user types it.
    void name(TfrmFileErrors& w, TResultTab tab, int row, const QString& text)
    {
        QTreeWidget* lv = w.list(tab);
        lv->setCurrentItem(lv->topLevelItem(row));
        w.updateActions();
        QTimer::singleShot(0, [text] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmAddCode*>(top)) {
                    d->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(text);
                    d->accept();
                }
        });
        QAction* edit = w.action(tab == TResultTab::Kbk        ? QStringLiteral("actAddKBK")
                                 : tab == TResultTab::Category ? QStringLiteral("actAddCategory")
                                                               : QStringLiteral("actAddStatus"));
        ASSERT_TRUE(edit->isEnabled());
        edit->trigger();
    }
    std::int64_t kbkRows(const QString& code)
    {
        return queryValue(QStringLiteral("select count(*) from KBK_TBL where CODE = ?"), {code}).toInt64();
    }
};

TEST_F(FileErrorsTest, EachKindHasItsTabAndATabSavesOnlyWhenEveryRowIsNamed)
{
    TfrmFileErrors w(ctx, nullptr);
    w.fill(findings());
    w.show();
    EXPECT_EQ(w.list(TResultTab::Oktmo)->topLevelItem(0)->text(0), QStringLiteral("65 888 888"));
    EXPECT_EQ(w.list(TResultTab::Category)->topLevelItem(0)->text(0), QStringLiteral("(пустой код)"));
    EXPECT_EQ(w.list(TResultTab::Money)->topLevelItem(0)->text(3), QStringLiteral("12.3a4"));
    EXPECT_EQ(text(w, "lblKBKCount"), QStringLiteral("Ошибок в списке: 2"));
    EXPECT_EQ(text(w, "lblOKVEDCount"), QStringLiteral("Ошибок в списке: 0"));
    EXPECT_EQ(text(w, "lblTotalErrors"), QStringLiteral("Всего ошибок: 7"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("btnClose"))->text(), QStringLiteral("Отмена"));
    w.findChild<QTabWidget*>(QStringLiteral("pcErrors"))->setCurrentIndex(3);
    SaveScreenshot(w, QStringLiteral("file-errors-kbk.png"));

    name(w, TResultTab::Kbk, 0, QStringLiteral("Новый доход"));
    EXPECT_FALSE(w.action(QStringLiteral("actSaveKBK"))->isEnabled()) << "one row is still unnamed";
    name(w, TResultTab::Kbk, 1, QStringLiteral("Уже есть в справочнике"));
    EXPECT_TRUE(w.action(QStringLiteral("actSaveKBK"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("actSaveAll"))->isEnabled()) << "the ОКАТО row has no municipality";

    // The second code is in the book already: the whole tab rolls back and its rows stay.
    {
        ErrorBoxCloser closer;
        w.action(QStringLiteral("actSaveKBK"))->trigger();
        ASSERT_EQ(closer.shown.size(), 1);
        EXPECT_TRUE(closer.shown[0].contains(QStringLiteral("Не удалось добавить КБК \"18210102010010000110\"")))
            << closer.shown[0].toStdString();
    }
    EXPECT_EQ(kbkRows(QStringLiteral("18210999999990000110")), 0);
    EXPECT_EQ(w.list(TResultTab::Kbk)->topLevelItemCount(), 2);

    delete w.list(TResultTab::Kbk)->takeTopLevelItem(w.list(TResultTab::Kbk)->indexOfTopLevelItem(
        w.list(TResultTab::Kbk)->findItems(QStringLiteral("18210102010010000110"), Qt::MatchExactly)[0]));
    w.updateActions();
    w.action(QStringLiteral("actSaveKBK"))->trigger();
    EXPECT_EQ(kbkRows(QStringLiteral("18210999999990000110")), 1);
    EXPECT_EQ(w.list(TResultTab::Kbk)->topLevelItemCount(), 0);
    EXPECT_EQ(text(w, "lblKBKCount"), QStringLiteral("Ошибок в списке: 0"));
}

TEST_F(FileErrorsTest, SaveAllSavesEveryNamedTabAndAnEmptyCodeAsEmpty)
{
    TCheckFindings f;
    f.UnknownCategories = {QString()};
    f.UnknownStatuses = {QStringLiteral("77")};
    f.BadMoney.push_back({QStringLiteral("/tmp/TAX.txt"), QStringLiteral("A-1"), QString(), QStringLiteral("40120"),
                          QStringLiteral("x")});
    TfrmFileErrors w(ctx, nullptr);
    w.fill(f);
    w.show();
    name(w, TResultTab::Category, 0, QStringLiteral("Не определен"));
    EXPECT_FALSE(w.action(QStringLiteral("actSaveAll"))->isEnabled());
    name(w, TResultTab::Status, 0, QStringLiteral("Особый"));
    ASSERT_TRUE(w.action(QStringLiteral("actSaveAll"))->isEnabled());
    w.action(QStringLiteral("actSaveAll"))->trigger();
    EXPECT_EQ(queryValue(QStringLiteral("select NAME from TAXPAYER_CATEGORY_TBL where CODE = ''")).toString(),
              QStringLiteral("Не определен"));
    EXPECT_EQ(queryValue(QStringLiteral("select NAME from TAXPAYER_STATUS_TBL where CODE = '77'")).toString(),
              QStringLiteral("Особый"));
    // The money rows stay: they are put right in the files.
    EXPECT_EQ(text(w, "lblTotalErrors"), QStringLiteral("Всего ошибок: 1"));
    EXPECT_TRUE(w.action(QStringLiteral("actSaveAll"))->isEnabled()) << "money rows alone save nothing";
}
