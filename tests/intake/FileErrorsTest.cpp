// The results window of the format check on the demo database.
#include "ErrorBoxCloser.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "intake/uFormatCheck.h"
#include "intake/ufrmAddCode.h"
#include "intake/ufrmFileErrors.h"
#include "platform/os/BalloonTip.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PreviewWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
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

namespace {

// Lets the event loop run until the condition holds or the time is up.
bool waitFor(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

} // namespace

class CheckProtocolTest : public FileErrorsTest
{
protected:
    void SetUp() override
    {
        FileErrorsTest::SetUp();
        QDir(ctx.appPath).mkpath(QStringLiteral("Reports"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/Reports/ControlProtocol.fr3"), templatePath()));
    }
    QString templatePath() const { return ctx.appPath + QStringLiteral("Reports/ControlProtocol.fr3"); }
    void setSetting(const QString& code, const QString& value)
    {
        execSql(
            QStringLiteral("update or insert into PARAMETERS (ID, CODE, NAME, DATATYPE, STRING_VALUE) values "
                           "(gen_uuid(), ?, ?, 'string', ?) matching (CODE)"),
            {code, code, value});
    }
    // A window with a row on every tab; the ОКАТО row with its settlement and municipality.
    std::unique_ptr<TfrmFileErrors> filledWindow()
    {
        TCheckFindings f = findings();
        f.UnknownOkved = {QStringLiteral("99.99.9")};
        auto w = std::make_unique<TfrmFileErrors>(ctx, nullptr);
        w->fill(f);
        QTreeWidgetItem* okato = w->list(TResultTab::Okato)->topLevelItem(0);
        okato->setText(1, QStringLiteral("пос. Лесной"));
        okato->setText(2, QStringLiteral("65 701 000"));
        return w;
    }
};

// Each tab's rows stand in the printed protocol under its own heading, with what the user named them.
TEST_F(CheckProtocolTest, PrintedProtocolListsEachTabUnderItsHeading)
{
    setSetting(QStringLiteral("RECEIVER_NAME"), QStringLiteral("Финансовое управление \"Север\" 'А'"));
    auto w = filledWindow();
    w->show();
    name(*w, TResultTab::Kbk, 1, QStringLiteral("Налог на доходы физических лиц"));

    TdmCheckProtocol protocol(ctx);
    protocol.prepare(w->protocolRows());
    const QString pdf = m_app.filePath(QStringLiteral("control-protocol.pdf"));
    protocol.report().exportToPdf(pdf);
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    if (const QString dir = qEnvironmentVariable("VETLAN_SCREENSHOTS"); !dir.isEmpty() && QDir().mkpath(dir))
        QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("control-protocol.pdf")));

    EXPECT_TRUE(text.contains(QStringLiteral("Финансовое управление \"Север\" 'А'"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("сформирован ") +
                              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << text.toStdString();
    // In page order: a heading, then what its tab holds.
    const std::vector<std::pair<QString, QStringList>> sections = {
        {QStringLiteral("Коды ОКАТО"),
         {QStringLiteral("65999999999"), QStringLiteral("пос. Лесной"), QStringLiteral("65 701 000")}},
        {QStringLiteral("Коды ОКТМО"), {QStringLiteral("65 888 888")}},
        {QStringLiteral("Коды ОКВЭД"), {QStringLiteral("99.99.9")}},
        {QStringLiteral("КБК, не найденные"),
         {QStringLiteral("18210102010010000110"), QStringLiteral("Налог на доходы физических лиц"),
          QStringLiteral("18210999999990000110")}},
        {QStringLiteral("Категории налогоплательщиков"), {QStringLiteral("(пустой код)")}},
        {QStringLiteral("Статусы налогоплательщиков"), {QStringLiteral("77")}},
        {QStringLiteral("Неправильные денежные значения"),
         {QStringLiteral("TAX.txt"), QStringLiteral("A-1"), QStringLiteral("40120"),
          QStringLiteral("12.3a4")}},
    };
    qsizetype from = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const qsizetype heading = text.indexOf(sections[i].first, from);
        ASSERT_GE(heading, 0) << sections[i].first.toStdString() << "\n" << text.toStdString();
        const qsizetype next =
            i + 1 < sections.size() ? text.indexOf(sections[i + 1].first, heading) : text.size();
        for (const QString& value : sections[i].second) {
            const qsizetype at = text.indexOf(value, heading);
            EXPECT_TRUE(at > heading && at < next)
                << value.toStdString() << " under " << sections[i].first.toStdString() << "\n"
                << text.toStdString();
        }
        from = heading;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("/tmp/"))) << "a file is named without its folder";
    EXPECT_EQ(text.count(QStringLiteral("Ошибок в списке: 1")), 6) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Ошибок в списке: 2")), 1) << text.toStdString();
}

// The protocol opens in the preview, or in the template editor when the setting asks for it; a template
// that is missing or does not read is told in words, and the window stays.
TEST_F(CheckProtocolTest, ProtocolOpensInThePreviewOrTheEditorAndAFaultyTemplateIsTold)
{
    {
        auto w = filledWindow();
        w->show();
        QAction* protocol = w->action(QStringLiteral("actProtocol"));
        ASSERT_TRUE(protocol);
        EXPECT_EQ(protocol->text(), QStringLiteral("Протокол"));
        EXPECT_EQ(protocol->toolTip(), QStringLiteral("Протокол синхронизации"));
        EXPECT_TRUE(w->findChild<QPushButton*>(QStringLiteral("btnProtocol"))->isVisible());
        int previews = 0;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(top); p && p->isVisible()) {
                    ++previews;
                    p->resize(900, 1000);
                    SaveScreenshot(*p, QStringLiteral("control-protocol-preview.png"));
                    p->reject();
                }
        });
        watcher.start(20);
        w->findChild<QPushButton*>(QStringLiteral("btnProtocol"))->click();
        EXPECT_EQ(previews, 1);
    }
    {
        setSetting(QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("TRUE"));
        auto w = filledWindow();
        int editors = 0;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<report::DesignerWindow*>(top); d && d->isVisible()) {
                    ++editors;
                    d->reject();
                }
        });
        watcher.start(20);
        w->action(QStringLiteral("actProtocol"))->trigger();
        EXPECT_EQ(editors, 1);
        setSetting(QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("false"));
    }
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
        QString told;
    };
    const Case cases[] = {
        {"missing", [this] { QFile::remove(templatePath()); },
         QStringLiteral("Не найден файл отчета ") + templatePath()},
        {"damaged",
         [this] {
             QFile f(templatePath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("<report><page><data name=\"x\"><text>[</text>");
         },
         QStringLiteral("Шаблон отчёта ControlProtocol.fr3, строка")},
    };
    for (const Case& c : cases) {
        c.spoil();
        auto w = filledWindow();
        w->show();
        ErrorBoxCloser closer;
        w->action(QStringLiteral("actProtocol"))->trigger();
        ASSERT_EQ(closer.shown.size(), 1) << c.what;
        EXPECT_TRUE(closer.shown[0].startsWith(c.told)) << c.what << ": " << closer.shown[0].toStdString();
        EXPECT_TRUE(w->isVisible()) << c.what;
    }
}

// A second after the window opens, a balloon over "Протокол" urges the protocol; the user's first move
// takes it away.
TEST_F(CheckProtocolTest, BalloonComesAfterASecondAndGoesAtTheFirstMove)
{
    const auto balloonOf = [](TfrmFileErrors& w) {
        return w.findChild<os::BalloonTip*>();
    };
    struct Case
    {
        const char* move;
        std::function<void(TfrmFileErrors&)> act;
    };
    const Case cases[] = {
        {"page change",
         [](TfrmFileErrors& w) {
             w.findChild<QTabWidget*>(QStringLiteral("pcErrors"))->setCurrentIndex(3);
         }},
        {"key press",
         [](TfrmFileErrors& w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QApplication::sendEvent(w.list(TResultTab::Okato), &key);
         }},
        {"click in a list",
         [](TfrmFileErrors& w) {
             QWidget* viewport = w.list(TResultTab::Okato)->viewport();
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(viewport, &press);
         }},
        {"click on the balloon",
         [](TfrmFileErrors& w) {
             QWidget* balloon = w.findChild<os::BalloonTip*>();
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30),
                               balloon->mapToGlobal(QPointF(30, 30)), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QApplication::sendEvent(balloon, &press);
         }},
        {"resize",
         [](TfrmFileErrors& w) {
             w.resize(w.width() + 40, w.height() + 30);
         }},
        {"an action",
         [this](TfrmFileErrors& w) {
             name(w, TResultTab::Kbk, 0, QStringLiteral("Доход"));
         }},
    };
    for (const Case& c : cases) {
        auto w = filledWindow();
        w->show();
        EXPECT_FALSE(balloonOf(*w)) << c.move << ": too early";
        ASSERT_TRUE(waitFor([&] { return balloonOf(*w) != nullptr; })) << c.move;
        QWidget* balloon = balloonOf(*w);
        EXPECT_TRUE(balloon->isVisible());
        // Its tail points into "Протокол".
        const QPoint tip =
            w->findChild<QPushButton*>(QStringLiteral("btnProtocol"))->mapToGlobal(QPoint(10, 10));
        EXPECT_EQ(balloon->geometry().top(), tip.y()) << c.move;
        EXPECT_TRUE(balloon->geometry().left() < tip.x() && tip.x() < balloon->geometry().right()) << c.move;
        if (c.move == std::string_view("page change"))
            SaveScreenshot(*balloon, QStringLiteral("file-errors-balloon.png"));
        c.act(*w);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(balloonOf(*w)) << c.move;
    }
}
