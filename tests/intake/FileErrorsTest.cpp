// The results window of the format check on the demo database.
#include "ErrorBoxCloser.h"
#include "ModalHands.h"
#include "Screenshot.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uVetlanState.h"
#include "core/ufrmGrid.h"
#include "core/ufrmVetlanMain.h"
#include "intake/uCommonProcs_Okato.h"
#include "intake/uFormatCheck.h"
#include "intake/ufrmAddCode.h"
#include "intake/ufrmAddOKATO.h"
#include "intake/ufrmAddOKVED.h"
#include "intake/ufrmFileErrors.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/os/BalloonTip.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/preview/PreviewWindow.h"
#include "refbooks/ufrmNhiKBKs.h"
#include "refbooks/ufrmNhiOKTMO.h"
#include "refbooks/ufrmNhiOKVED.h"
#include "refbooks/ufrmNhiTaxPayerCategories.h"
#include "refbooks/ufrmNhiTaxPayerStatuses.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

// Runs the results window over the demo database without the shared reference books: the tests on
// this fixture pass a null pointer for them. The КБК, category and status tabs need no more than
// that; the tabs that open books are tested on FileErrorsBooksTest below.
class FileErrorsTest : public DemoDbFixture
{
protected:
    static TCheckFindings findings()
    {
        // Seven findings in all, which the total label must show: one ОКАТО, one ОКТМО, two КБК,
        // one category, one status and one money value. The ОКВЭД stay empty on purpose of the
        // zero count. Of the two КБК, 18210102010010000110 is already in the demo book, so adding
        // it fails.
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
        // The actions depend on the current row and the names in the list, so they are brought up
        // to date by hand before isEnabled() is asked below.
        w.updateActions();
        // Queued before the trigger, because the dialog is modal and trigger() returns only once
        // it is closed. The zero timer fires inside the dialog's own event loop, fills in the name
        // and accepts.
        QTimer::singleShot(0, [text] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TfrmAddCode*>(top)) {
                    d->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(text);
                    d->accept();
                }
        });
        // Only the three tabs that share TfrmAddCode can be named here: any tab other than КБК and
        // category is taken for the status one. ОКАТО, ОКТМО and ОКВЭД rows have dialogs of their
        // own.
        QAction* edit = w.action(tab == TResultTab::Kbk        ? QStringLiteral("actAddKBK")
                                 : tab == TResultTab::Category ? QStringLiteral("actAddCategory")
                                                               : QStringLiteral("actAddStatus"));
        // A failed assertion leaves only this helper, not the test that called it; the test goes
        // on with the row unnamed.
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
    TfrmFileErrors w(ctx, nullptr, nullptr);
    w.fill(findings());
    w.show();
    // The finding holds the bare digits 65888888; the list shows them grouped as the book writes
    // them.
    EXPECT_EQ(w.list(TResultTab::Oktmo)->topLevelItem(0)->text(0), QStringLiteral("65 888 888"));
    EXPECT_EQ(w.list(TResultTab::Category)->topLevelItem(0)->text(0), QStringLiteral("(пустой код)"));
    EXPECT_EQ(w.list(TResultTab::Money)->topLevelItem(0)->text(3), QStringLiteral("12.3a4"));
    EXPECT_EQ(text(w, "lblKBKCount"), QStringLiteral("Ошибок в списке: 2"));
    EXPECT_EQ(text(w, "lblOKVEDCount"), QStringLiteral("Ошибок в списке: 0"));
    EXPECT_EQ(text(w, "lblTotalErrors"), QStringLiteral("Всего ошибок: 7"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("btnClose"))->text(), QStringLiteral("Отмена"));
    // Tabs are counted from 0 in the order ОКАТО, ОКТМО, ОКВЭД, КБК, so 3 is the КБК page.
    w.findChild<QTabWidget*>(QStringLiteral("pcErrors"))->setCurrentIndex(3);
    SaveScreenshot(w, QStringLiteral("file-errors-kbk.png"));

    name(w, TResultTab::Kbk, 0, QStringLiteral("Новый доход"));
    EXPECT_FALSE(w.action(QStringLiteral("actSaveKBK"))->isEnabled()) << "one row is still unnamed";
    name(w, TResultTab::Kbk, 1, QStringLiteral("Уже есть в справочнике"));
    EXPECT_TRUE(w.action(QStringLiteral("actSaveKBK"))->isEnabled());
    EXPECT_FALSE(w.action(QStringLiteral("actSaveAll"))->isEnabled()) << "the ОКАТО row has no municipality";

    // The second code is in the book already: the whole tab rolls back and its rows stay.
    {
        // Must exist before the trigger: the error box is modal, and without something to close it
        // trigger() would not return. It keeps the texts of the boxes it closed.
        ErrorBoxCloser closer;
        w.action(QStringLiteral("actSaveKBK"))->trigger();
        ASSERT_EQ(closer.shown.size(), 1);
        EXPECT_TRUE(closer.shown[0].contains(QStringLiteral("Не удалось добавить КБК \"18210102010010000110\"")))
            << closer.shown[0].toStdString();
    }
    // The code that could have been added is not in the table either, which shows that the tab is
    // saved in one transaction. Both rows stay listed so that the user can drop or rename one and
    // save again.
    EXPECT_EQ(kbkRows(QStringLiteral("18210999999990000110")), 0);
    EXPECT_EQ(w.list(TResultTab::Kbk)->topLevelItemCount(), 2);

    // takeTopLevelItem() gives the item up to the caller, hence the delete. The row leaves the
    // list without the window's knowledge, so the actions are updated by hand right after.
    delete w.list(TResultTab::Kbk)->takeTopLevelItem(w.list(TResultTab::Kbk)->indexOfTopLevelItem(
        w.list(TResultTab::Kbk)->findItems(QStringLiteral("18210102010010000110"), Qt::MatchExactly)[0]));
    w.updateActions();
    w.action(QStringLiteral("actSaveKBK"))->trigger();
    EXPECT_EQ(kbkRows(QStringLiteral("18210999999990000110")), 1);
    EXPECT_EQ(w.list(TResultTab::Kbk)->topLevelItemCount(), 0);
    EXPECT_EQ(text(w, "lblKBKCount"), QStringLiteral("Ошибок в списке: 0"));
}

// Three findings on three tabs. "Save all" stays disabled while either code is unnamed, then
// writes both books at one trigger, and the total falls from 3 to 1. The money row has nothing to
// name, so it neither holds the save back nor is removed by it.
TEST_F(FileErrorsTest, SaveAllSavesEveryNamedTabAndAnEmptyCodeAsEmpty)
{
    TCheckFindings f;
    f.UnknownCategories = {QString()};
    f.UnknownStatuses = {QStringLiteral("77")};
    f.BadMoney.push_back({QStringLiteral("/tmp/TAX.txt"), QStringLiteral("A-1"), QString(), QStringLiteral("40120"),
                          QStringLiteral("x")});
    TfrmFileErrors w(ctx, nullptr, nullptr);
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
    // Each pass handles at most 20 ms of events, so the condition is asked often and the wait
    // overruns its limit only slightly.
    while (!condition() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition that came true in the last pass still counts;
    // false means the time ran out.
    return condition();
}

} // namespace

// Gives each test its own copy of the report template under the application folder, so a test may
// rewrite, damage or delete it without touching the source tree or the other tests. Settings go
// into the test database, and the printed result is read back as text from a PDF.
class CheckProtocolTest : public FileErrorsTest
{
protected:
    // A document identifier of the tax service's files, of its widest letters.
    const QString kWideIdDoc = QStringLiteral("35946273-A0BBC83A-C718A44B-DDDDDDDD");
    void SetUp() override
    {
        // The base set-up comes first, because the paths below are built on ctx.appPath.
        FileErrorsTest::SetUp();
        QDir(ctx.appPath).mkpath(QStringLiteral("Reports"));
        // QFile::copy() makes no folders and does not overwrite, so it needs the Reports folder
        // made above and no template there yet.
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VETLAN_SOURCE_DIR "/Reports/ControlProtocol.fr3"), templatePath()));
    }
    QString templatePath() const { return ctx.appPath + QStringLiteral("Reports/ControlProtocol.fr3"); }
    void setSetting(const QString& code, const QString& value)
    {
        // Matching on CODE lets a test set the same parameter twice, as with OPEN_REP_CONSTR
        // below: the second call changes the row instead of adding another. The code also serves
        // as the parameter's name.
        execSql(
            QStringLiteral("update or insert into PARAMETERS (ID, CODE, NAME, DATATYPE, STRING_VALUE) values "
                           "(gen_uuid(), ?, ?, 'string', ?) matching (CODE)"),
            {code, code, value});
    }
    // The text of the protocol printed from the current template into a PDF of that name.
    QString printedText(const TProtocolRows& rows, const QString& pdfName)
    {
        TdmCheckProtocol protocol(ctx);
        protocol.prepare(rows);
        const QString pdf = m_app.filePath(pdfName);
        protocol.report().exportToPdf(pdf);
        QProcess reader;
        // Needs the pdftotext program on the path. "-layout" keeps the columns of a row together
        // on a line, and "-" sends the text to standard output, where it is read from.
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. If the
        // program is missing the text comes back empty, and the callers' checks fail as well.
        EXPECT_TRUE(reader.waitForFinished(30000));
        return QString::fromUtf8(reader.readAllStandardOutput());
    }
    // A window with a row on every tab; the ОКАТО row with its settlement and municipality.
    std::unique_ptr<TfrmFileErrors> filledWindow()
    {
        // The common findings have no ОКВЭД, so one is added to give all seven tabs a row.
        TCheckFindings f = findings();
        f.UnknownOkved = {QStringLiteral("99.99.9")};
        auto w = std::make_unique<TfrmFileErrors>(ctx, nullptr, nullptr);
        w->fill(f);
        // The texts go straight into the list items, past the dialogs that need the reference
        // books. This is enough for the protocol, whose rows are taken from the lists: column 1 of
        // an ОКАТО row is the settlement, column 2 the municipality, and column 1 of a money row
        // the document.
        QTreeWidgetItem* okato = w->list(TResultTab::Okato)->topLevelItem(0);
        okato->setText(1, QStringLiteral("пос. Лесной"));
        okato->setText(2, QStringLiteral("65 701 000"));
        w->list(TResultTab::Money)->topLevelItem(0)->setText(1, kWideIdDoc);
        return w;
    }
};

// Each tab's rows stand in the printed protocol under its own heading, with what the user named them.
TEST_F(CheckProtocolTest, PrintedProtocolListsEachTabUnderItsHeading)
{
    // The name holds both double and single quotes and has to reach the page unchanged, on its way
    // through the SQL parameter and the report's expressions.
    setSetting(QStringLiteral("RECEIVER_NAME"), QStringLiteral("Финансовое управление \"Север\" 'А'"));
    auto w = filledWindow();
    w->show();
    name(*w, TResultTab::Kbk, 1, QStringLiteral("Налог на доходы физических лиц"));

    const QString text = printedText(w->protocolRows(), QStringLiteral("control-protocol.pdf"));
    const QString pdf = m_app.filePath(QStringLiteral("control-protocol.pdf"));
    // The PDF is kept for viewing only when the environment variable names a folder; an ordinary
    // run leaves nothing outside the test's own folder.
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
         {QStringLiteral("TAX.txt"), kWideIdDoc, QStringLiteral("40120"), QStringLiteral("12.3a4")}},
    };
    // Each heading is searched for from the one before it, so headings in another order than the
    // table's fail even if all of them are printed.
    qsizetype from = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const qsizetype heading = text.indexOf(sections[i].first, from);
        ASSERT_GE(heading, 0) << sections[i].first.toStdString() << "\n" << text.toStdString();
        // A section reaches from its heading to the next one, the last to the end of the text. A
        // value counts only between these two, so a row printed under a neighbouring heading
        // fails. If the next heading is missing, next is -1 and every value of this section fails
        // too.
        const qsizetype next =
            i + 1 < sections.size() ? text.indexOf(sections[i + 1].first, heading) : text.size();
        for (const QString& value : sections[i].second) {
            const qsizetype at = text.indexOf(value, heading);
            // The first half of the condition also covers a value that is not found, for which
            // indexOf() gives -1.
            EXPECT_TRUE(at > heading && at < next)
                << value.toStdString() << " under " << sections[i].first.toStdString() << "\n"
                << text.toStdString();
        }
        from = heading;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("/tmp/"))) << "a file is named without its folder";
    // One count line for each of the seven tabs: six hold a single row and the КБК tab holds two.
    EXPECT_EQ(text.count(QStringLiteral("Ошибок в списке: 1")), 6) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Ошибок в списке: 2")), 1) << text.toStdString();
}

// A template that reads an ОКАТО row's settlement under NAME, the field the data set declares, prints it
// as one that reads SETTLEMENT_NAME does.
TEST_F(CheckProtocolTest, AnOkatosSettlementPrintsUnderEitherOfItsNames)
{
    QFile file(templatePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray layout = file.readAll();
    file.close();
    // replace() does nothing when the text is not there, so without this check a changed template
    // would let the test pass without trying the other name.
    ASSERT_TRUE(layout.contains("[frxds_OKATO.\"SETTLEMENT_NAME\"]"));
    layout.replace("[frxds_OKATO.\"SETTLEMENT_NAME\"]", "[frxds_OKATO.\"NAME\"]");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(layout);
    // Closed before the report is made, so that the new layout is on the disk when the template is
    // read.
    file.close();
    auto w = filledWindow();
    const QString text = printedText(w->protocolRows(), QStringLiteral("okato-name.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("пос. Лесной"))) << text.toStdString();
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
        // The preview is modal, so click() does not return until it is closed. The watcher
        // therefore starts first, finds the window from within its event loop, takes the picture
        // and rejects it.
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
        // Set back, so that the faulty templates below are opened the usual way, through the
        // preview.
        setSetting(QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("false"));
    }
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
        QString told;
    };
    // The cases run in this order on one template: the first deletes it, and the second creates it
    // again with a broken layout, which WriteOnly allows. For the damaged one the message must
    // name the template and go on to a line number; for the missing one it gives the whole path.
    const Case cases[] = {
        {"missing", [this] { QFile::remove(templatePath()); },
         QStringLiteral("Не найден файл отчета ") + templatePath()},
        {"damaged",
         [this] {
             QFile f(templatePath());
             // Inside the lambda a failed assertion ends only the lambda, and the loop below goes
             // on.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("<report><page><data name=\"x\"><text>[</text>");
         },
         QStringLiteral("Шаблон отчёта ControlProtocol.fr3, строка")},
    };
    for (const Case& c : cases) {
        c.spoil();
        auto w = filledWindow();
        w->show();
        // Made just before the trigger and anew for each case, so that shown holds the boxes of
        // this case alone and its size of 1 means one message, not a chain of them.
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
    // Each entry is one thing a user may do first, and each is played on a window of its own,
    // since a move takes the balloon away.
    const Case cases[] = {
        {"page change",
         [](TfrmFileErrors& w) {
             w.findChild<QTabWidget*>(QStringLiteral("pcErrors"))->setCurrentIndex(3);
         }},
        {"key press",
         [](TfrmFileErrors& w) {
             // sendEvent() delivers the key at once and straight to the list, so the test does not
             // depend on which widget has the keyboard focus.
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
             QApplication::sendEvent(w.list(TResultTab::Okato), &key);
         }},
        {"click in a list",
         [](TfrmFileErrors& w) {
             // In a scrolling widget mouse presses arrive at the viewport, not at the list itself,
             // so the event is sent there with a matching global position.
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
        // The balloon is due after about a second and the wait allows five, so a slow machine does
        // not fail it; the check before has made sure that it was not there from the start.
        ASSERT_TRUE(waitFor([&] { return balloonOf(*w) != nullptr; })) << c.move;
        QWidget* balloon = balloonOf(*w);
        EXPECT_TRUE(balloon->isVisible());
        // Its tail points into "Протокол".
        const QPoint tip =
            w->findChild<QPushButton*>(QStringLiteral("btnProtocol"))->mapToGlobal(QPoint(10, 10));
        // The balloon hangs below its tail: its top edge is at the height of a point 10 by 10
        // pixels inside the button, and that point lies between its left and right edges. Both
        // sides are in screen coordinates, as the balloon is a window of its own.
        EXPECT_EQ(balloon->geometry().top(), tip.y()) << c.move;
        EXPECT_TRUE(balloon->geometry().left() < tip.x() && tip.x() < balloon->geometry().right()) << c.move;
        // With a string_view on one side the texts are compared; two plain char pointers would be
        // compared by address.
        if (c.move == std::string_view("page change"))
            SaveScreenshot(*balloon, QStringLiteral("file-errors-balloon.png"));
        c.act(*w);
        QApplication::processEvents();
        // processEvents() does not carry out a deleteLater(), so the deferred deletes are sent by
        // hand. Without this a balloon already dismissed could still be found as a child of the
        // window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(balloonOf(*w)) << c.move;
    }
}

// The ОКАТО, ОКТМО and ОКВЭД rows are completed in the books the main window shares, as in the program.
class FileErrorsBooksTest : public FileErrorsTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base set-up provides the application folder and the database, the
        // main window is then built on state, and the books can be opened only once state's own
        // connection is made. That connection stands beside the fixture's, which lets a test
        // change rows behind the program's back.
        FileErrorsTest::SetUp();
        QDir().mkpath(ctx.appPath + QStringLiteral("Logs"));
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        main = std::make_unique<TfrmVetlanMain>(state);
        state.ctx.appPath = ctx.appPath;
        state.ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        state.books.open(state.ctx);
        // The user's own municipality; the ОКАТО dialog offers it as its first choice, which the
        // tests below rely on.
        SetParameter(state.ctx, QStringLiteral("OKTMO_CODE"), QStringLiteral("Код"), QStringLiteral("string"),
                     QStringLiteral("65 601 000"));
    }
    void TearDown() override
    {
        // The main window works on state, so it goes first, while state is still there.
        main.reset();
        // The log lies in this test's folder, so later messages must not be sent to it.
        SetLogFileName({});
    }

    // The results window over the main window's books, one row of a tab chosen.
    std::unique_ptr<TfrmFileErrors> results(const TCheckFindings& f)
    {
        // Here the window gets the real books, so the ОКАТО, ОКТМО and ОКВЭД dialogs can look
        // codes up and add to them.
        auto w = std::make_unique<TfrmFileErrors>(state.ctx, &state.books, nullptr);
        w->fill(f);
        w->show();
        return w;
    }
    static void choose(TfrmFileErrors& w, TResultTab tab, int row)
    {
        QTreeWidget* lv = w.list(tab);
        lv->setCurrentItem(lv->topLevelItem(row));
        w.updateActions();
    }
    static void click(QWidget& w, const char* button)
    {
        w.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    static QString sub(TfrmFileErrors& w, TResultTab tab, int row, int column)
    {
        return w.list(tab)->topLevelItem(row)->text(column);
    }
    bool enabled(TfrmFileErrors& w, const char* action)
    {
        return w.action(QString::fromLatin1(action))->isEnabled();
    }
    // Where a settlement was saved: "<ОКТМО of its territory>|<settlement name>", empty when nowhere.
    QString settlement(const QString& okato)
    {
        // The inner join gives no row when the settlement is unsaved or its municipality is gone,
        // and the result is then an empty string. A settlement saved without a name still gives
        // its territory and the bar, as in "65 601 404|", so the two can be told apart.
        return queryValue(QStringLiteral("select r.OKTMO_CODE || '|' || coalesce(s.SETTLEMENT_NAME, '') "
                                         "from OKATO_OKTMO_TBL s join BUDGET_RECIPIENT_TBL r on r.ID = "
                                         "s.BUDGET_RECIPIENT_ID where s.OKATO_CODE = ?"),
                          {okato})
            .toString();
    }

    // Declared before main, so that it is also destroyed after it if TearDown() is not reached.
    TVetlanState state;
    std::unique_ptr<TfrmVetlanMain> main;
    ModalHands hands{std::chrono::seconds(5)};
};

// Follows two settlements through the list. The first is named but has its municipality taken
// away, which must block its tab, "save all" and the save button; then it is given another one
// from the book. The second gets only a municipality and is saved with no name, so the name is
// optional and the territory is not.
TEST_F(FileErrorsBooksTest, AnOkatoIsSavedOnlyWithItsMunicipalityAndUnderTheOneChosen)
{
    TCheckFindings f;
    f.UnknownOkato = {QStringLiteral("65220804091"), QStringLiteral("65220804092")};
    f.UnknownKbk = {QStringLiteral("18210999999990000111")};
    auto w = results(f);

    // Named, but the municipality the dialog offers (the own one) taken away.
    QString caption, shownCode, preset;
    bool codeLocked = false;
    // The handler is registered before the trigger, because the dialog is modal and is worked from
    // inside its event loop. It captures locals by reference; they outlive the dialog, which is
    // closed before trigger() returns.
    hands.when<TfrmAddOKATO>([&](TfrmAddOKATO& d) {
        caption = d.windowTitle();
        shownCode = d.findChild<QLineEdit*>(QStringLiteral("edtOKATO"))->text();
        codeLocked = !d.findChild<QLineEdit*>(QStringLiteral("edtOKATO"))->isEnabled();
        preset = d.oktmoCode();
        SaveScreenshot(d, QStringLiteral("add-okato.png"));
        d.findChild<QLineEdit*>(QStringLiteral("edtSettlementName"))->setText(QStringLiteral("д. Заречье"));
        // A null key clears the choice. The dialog still accepts, so the row takes the
        // settlement's name and keeps an empty municipality column.
        d.lookup()->setKeyValue(fb::Value());
        click(d, "btnAdd");
    });
    choose(*w, TResultTab::Okato, 0);
    w->action(QStringLiteral("actAddOKATO"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("Добавление ОКАТО"));
    EXPECT_EQ(shownCode, QStringLiteral("65220804091"));
    EXPECT_TRUE(codeLocked);
    EXPECT_EQ(preset, QStringLiteral("65 601 000"));
    EXPECT_EQ(sub(*w, TResultTab::Okato, 0, 1), QStringLiteral("д. Заречье"));
    EXPECT_EQ(sub(*w, TResultTab::Okato, 0, 2), QString());

    // The КБК named too: only the ОКАТО row holds the saves back.
    w->list(TResultTab::Kbk)->topLevelItem(0)->setText(1, QStringLiteral("Прочие доходы"));
    // The second row gets its municipality directly in the list, so that what blocks the saves
    // below is the first row's empty column and nothing else.
    w->list(TResultTab::Okato)->topLevelItem(1)->setText(2, QStringLiteral("65 601 404"));
    w->updateActions();
    EXPECT_FALSE(enabled(*w, "actSaveOKATO"));
    EXPECT_FALSE(enabled(*w, "actSaveAll"));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("btnSave"))->isEnabled());

    // Named again, the settlement's name kept, a municipality chosen from the book.
    hands.when<TfrmAddOKATO>([&](TfrmAddOKATO& d) {
        // The variable is used again here, for the settlement's name that the dialog was opened
        // with.
        shownCode = d.findChild<QLineEdit*>(QStringLiteral("edtSettlementName"))->text();
        fb::DataSet& book = state.books.fibdsNhiOKTMO;
        // The book is the one the dialog's lookup shows; the row is found by its code only to take
        // the ID, which is the lookup's key.
        ASSERT_TRUE(book.locate(QStringLiteral("OKTMO_CODE"), QStringLiteral("65 601 404")));
        d.lookup()->setKeyValue(book.value(QStringLiteral("ID")));
        click(d, "btnAdd");
    });
    w->action(QStringLiteral("actAddOKATO"))->trigger();
    EXPECT_EQ(shownCode, QStringLiteral("д. Заречье"));
    EXPECT_EQ(sub(*w, TResultTab::Okato, 0, 2), QStringLiteral("65 601 404"));
    ASSERT_TRUE(enabled(*w, "actSaveAll"));
    w->action(QStringLiteral("actSaveAll"))->trigger();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(settlement(QStringLiteral("65220804091")), QStringLiteral("65 601 404|д. Заречье"));
    EXPECT_EQ(settlement(QStringLiteral("65220804092")), QStringLiteral("65 601 404|"));
    TOkatoCache cache(state.ctx); // as the next check looks it up
    EXPECT_EQ(
        GetBudgetRecipientByOkato(cache, QStringLiteral("65220804091")),
        queryValue(QStringLiteral("select ID from BUDGET_RECIPIENT_TBL where OKTMO_CODE = '65 601 404'"))
            .toString());
    EXPECT_EQ(w->list(TResultTab::Okato)->topLevelItemCount(), 0);
    EXPECT_EQ(w->list(TResultTab::Kbk)->topLevelItemCount(), 0);
}

// The dialog is left open while municipality cards are opened from it, first cancelled and then
// saved. Cancelling keeps 65 601 000 chosen; saving makes the new 65 602 410 the choice. When that
// territory disappears before the save, the error names the settlement's code and the row stays,
// so the user can choose again.
TEST_F(FileErrorsBooksTest, AMunicipalityAddedFromTheOkatoDialogIsChosenAndOneGoneSinceFailsTheSave)
{
    TCheckFindings f;
    f.UnknownOkato = {QStringLiteral("65224899001")};
    auto w = results(f);
    QString chosen, afterCancel;
    hands.when<TfrmAddOKATO>([&](TfrmAddOKATO& d) {
        // Left unsaved, the card changes nothing of the choice.
        hands.when<TfrmNhiOKTMO>([](TfrmNhiOKTMO& card) {
            card.edtOKTMO_CODE->setText(QStringLiteral("65 602 499"));
            card.reject();
        });
        click(d, "bbtnAddNew");
        afterCancel = d.oktmoCode();
        hands.when<TfrmNhiOKTMO>([](TfrmNhiOKTMO& card) {
            SaveScreenshot(card, QStringLiteral("add-okato-new-municipality.png"));
            card.edtOKTMO_CODE->setText(QStringLiteral("65 602 410"));
            card.edtNAME->setText(QStringLiteral("Новое сельское поселение"));
            click(card, "btnSave");
        });
        click(d, "bbtnAddNew");
        chosen = d.oktmoCode();
        d.findChild<QLineEdit*>(QStringLiteral("edtSettlementName"))->setText(QStringLiteral("п. Новый"));
        click(d, "btnAdd");
    });
    choose(*w, TResultTab::Okato, 0);
    w->action(QStringLiteral("actAddOKATO"))->trigger();
    EXPECT_EQ(afterCancel, QStringLiteral("65 601 000"));
    EXPECT_EQ(chosen, QStringLiteral("65 602 410"));
    // Both codes are asked for at once: a count of 1 means that the saved card is in the table and
    // the cancelled one is not.
    EXPECT_EQ(queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL where OKTMO_CODE in "
                                        "('65 602 410', '65 602 499')"))
                  .toInt64(),
              1);
    ASSERT_EQ(sub(*w, TResultTab::Okato, 0, 2), QStringLiteral("65 602 410"));

    // Another user deletes the municipality before the tab is saved: the settlement is not lost unseen.
    execSql(QStringLiteral("delete from BUDGET_RECIPIENT_TBL where OKTMO_CODE = '65 602 410'"));
    w->action(QStringLiteral("actSaveOKATO"))->trigger();
    ASSERT_EQ(hands.errors.size(), 1);
    EXPECT_TRUE(hands.errors[0].startsWith(QStringLiteral("Не удалось добавить ОКАТО \"65224899001\"")))
        << hands.errors[0].toStdString();
    EXPECT_EQ(settlement(QStringLiteral("65224899001")), QString());
    EXPECT_EQ(w->list(TResultTab::Okato)->topLevelItemCount(), 1);
}

// The parent is suggested but not taken by itself. For 01.11.8 and 01.11.9 the lookup already
// stands on 01.11, the code without its last group, yet it is disabled until the box is ticked;
// only the ticked row gets a parent in the list and in the table.
TEST_F(FileErrorsBooksTest, AnOkvedGetsItsParentOnlyWhenTheBoxIsTicked)
{
    TCheckFindings f;
    // Given out of order: the list puts 01.11.8 into row 0 and 01.11.9 into row 1, and the rows
    // below count on this.
    f.UnknownOkved = {QStringLiteral("01.11.9"), QStringLiteral("01.11.8")}; // listed by code
    auto w = results(f);
    w->findChild<QTabWidget*>(QStringLiteral("pcErrors"))->setCurrentIndex(2);
    const auto name = [&](int row, bool tick, const QString& text) {
        // The flag and the text are captured by value, so the handler has its own copies; the
        // window and the rest are reached by reference.
        hands.when<TfrmAddOKVED>([&, tick, text](TfrmAddOKVED& d) {
            auto* box = d.findChild<QCheckBox*>(QStringLiteral("cbHasParent"));
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Добавление ОКВЭД"));
            EXPECT_FALSE(box->isChecked());
            EXPECT_FALSE(d.lookup()->isEnabled());
            EXPECT_EQ(d.lookup()->chosenValue(QStringLiteral("CODE")).toString(), QStringLiteral("01.11"))
                << "the code one level up";
            SaveScreenshot(d, QStringLiteral("add-okved.png"));
            box->setChecked(tick);
            EXPECT_EQ(d.lookup()->isEnabled(), tick);
            d.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(text);
            click(d, "btnAdd");
        });
        choose(*w, TResultTab::Okved, row);
        w->action(QStringLiteral("actAddOKVED"))->trigger();
    };
    name(0, false, QStringLiteral("Выращивание прочих зерновых"));
    EXPECT_TRUE(enabled(*w, "actAddOKVED"));
    EXPECT_FALSE(enabled(*w, "actSaveOKVED"));
    name(1, true, QStringLiteral("Выращивание гречихи"));
    // The lookup stood on 01.11 when this row was accepted, but with the box unticked its parent
    // column must stay empty.
    EXPECT_EQ(sub(*w, TResultTab::Okved, 0, 1), QString());
    EXPECT_EQ(sub(*w, TResultTab::Okved, 1, 1), QStringLiteral("01.11"));
    // Opened again, the dialog shows the parent and the name as they were named; a cancel keeps them.
    QString shown;
    hands.when<TfrmAddOKVED>([&](TfrmAddOKVED& d) {
        shown = d.parentCode() + QLatin1Char('|') + d.name();
        d.reject();
    });
    // The second row is still the current one, so the same dialog opens on it again, now filled
    // from what was named before.
    w->action(QStringLiteral("actAddOKVED"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("01.11|Выращивание гречихи"));
    EXPECT_EQ(sub(*w, TResultTab::Okved, 1, 1), QStringLiteral("01.11"));
    ASSERT_TRUE(enabled(*w, "actSaveOKVED"));
    w->action(QStringLiteral("actSaveOKVED"))->trigger();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    const auto parentOf = [this](const char* code) {
        // The left join with coalesce tells two results apart: "(null)" is a code saved without a
        // parent, while a code not saved at all gives an empty string.
        return queryValue(
                   QStringLiteral("select coalesce(p.CODE, '(null)') from OKVED_TBL c left join OKVED_TBL p "
                                  "on p.ID = c.PARENT_ID where c.CODE = ?"),
                   {QString::fromLatin1(code)})
            .toString();
    };
    EXPECT_EQ(parentOf("01.11.8"), QStringLiteral("(null)"));
    EXPECT_EQ(parentOf("01.11.9"), QStringLiteral("01.11"));
    EXPECT_EQ(queryValue(QStringLiteral("select NAME from OKVED_TBL where CODE = '01.11.9'")).toString(),
              QStringLiteral("Выращивание гречихи"));
    EXPECT_EQ(w->list(TResultTab::Okved)->topLevelItemCount(), 0);
}

// The level above 02.10.1 is 02.10, which the book does not have, so the lookup starts with no row
// chosen. After the card has added it, the dialog ticks the box and chooses the new row by itself:
// the test touches neither, yet parentCode() gives 02.10.
TEST_F(FileErrorsBooksTest, AParentAddedFromTheOkvedDialogIsTickedAndChosen)
{
    TCheckFindings f;
    f.UnknownOkved = {QStringLiteral("02.10.1")};
    auto w = results(f);
    QString parent;
    bool nothingPreset = false;
    hands.when<TfrmAddOKVED>([&](TfrmAddOKVED& d) {
        nothingPreset = d.lookup()->chosenRow() < 0; // the book has no "02.10"
        hands.when<TfrmNhiOKVED>([](TfrmNhiOKVED& card) {
            card.findChild<QLineEdit*>(QStringLiteral("edtCode"))->setText(QStringLiteral("02.10"));
            card.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Лесоводство"));
            click(card, "btnSave");
        });
        click(d, "bbtnAddNew");
        parent = d.parentCode();
        d.findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(QStringLiteral("Лесные питомники"));
        click(d, "btnAdd");
    });
    choose(*w, TResultTab::Okved, 0);
    w->action(QStringLiteral("actAddOKVED"))->trigger();
    EXPECT_TRUE(nothingPreset);
    EXPECT_EQ(parent, QStringLiteral("02.10"));
    w->action(QStringLiteral("actSaveOKVED"))->trigger();
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(
        queryValue(QStringLiteral("select p.CODE from OKVED_TBL c join OKVED_TBL p on p.ID = c.PARENT_ID "
                                  "where c.CODE = '02.10.1'"))
            .toString(),
        QStringLiteral("02.10"));
}

TEST_F(FileErrorsBooksTest, AnUnknownOktmoIsEditedWhereTheBookHasItAndAddedOnceWhereNot)
{
    // The book got the first code after the check, from another user, after the program read the book.
    execSql(QStringLiteral("insert into BUDGET_RECIPIENT_TBL (OKTMO_CODE, NAME) values ('65 603 000', 'Старое имя')"));
    TCheckFindings f;
    // Three codes for the three ways a row can go: in the table but not yet in the program's book,
    // added from the card, and opened but never saved.
    f.UnknownOktmo = {QStringLiteral("65603000"), QStringLiteral("65604000"), QStringLiteral("65605000")};
    auto w = results(f);
    w->findChild<QTabWidget*>(QStringLiteral("pcErrors"))->setCurrentIndex(1);
    const struct
    {
        int row;
        const char* code;
        bool save;
        const char* typed;
        // Edit or Insert shows how the card was opened. For the first code it must be Edit
        // although the book was read before the row was inserted, so the choice cannot rest on the
        // rows loaded earlier; an Insert there would add the territory a second time.
        fb::DataSet::State expectedState;
        const char* expectedName; // in the list and the book; nullptr: no row in the book
    } cases[] = {
        {0, "65 603 000", true, "Лесное сельское поселение", fb::DataSet::State::Edit,
         "Лесное сельское поселение"},
        {1, "65 604 000", true, "Горное сельское поселение", fb::DataSet::State::Insert,
         "Горное сельское поселение"},
        // Once added, the same row is opened again, never a second one.
        {1, "65 604 000", false, "Не сохранено", fb::DataSet::State::Edit, "Горное сельское поселение"},
        // A card left unsaved names nothing: the list shows no other territory's name.
        {2, "65 605 000", false, "Не сохранено", fb::DataSet::State::Insert, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        // Hides the fixture's member of the same name, which is why the book is reached through
        // this->state further down.
        fb::DataSet::State state = fb::DataSet::State::Inactive;
        QString shownCode;
        bool codeLocked = false;
        hands.when<TfrmNhiOKTMO>([&](TfrmNhiOKTMO& card) {
            // Taken while the card is open, since its data set leaves this state when the card is
            // saved or cancelled.
            state = card.dataSet().state();
            shownCode = card.edtOKTMO_CODE->text();
            codeLocked = !card.edtOKTMO_CODE->isEnabled();
            card.edtNAME->setText(QString::fromUtf8(c.typed));
            if (c.row == 0)
                SaveScreenshot(card, QStringLiteral("oktmo-card-from-results.png"));
            if (c.save)
                click(card, "btnSave");
            else
                card.reject();
        });
        choose(*w, TResultTab::Oktmo, c.row);
        w->action(QStringLiteral("actAddOKTMO"))->trigger();
        EXPECT_EQ(state, c.expectedState);
        EXPECT_EQ(shownCode, code) << "the rows stand in the order of their codes";
        EXPECT_TRUE(codeLocked);
        // However the card was closed, the shared book must be back in Browse: an edit or insert
        // left open would be carried into the next use of the same data set.
        EXPECT_EQ(this->state.books.fibdsNhiOKTMO.state(), fb::DataSet::State::Browse);
        // One row where a name is expected, also after the second opening of 65 604 000, and none
        // for the card that was only cancelled.
        EXPECT_EQ(queryValue(QStringLiteral("select count(*) from BUDGET_RECIPIENT_TBL where OKTMO_CODE = ?"),
                             {code})
                      .toInt64(),
                  c.expectedName ? 1 : 0);
        EXPECT_EQ(sub(*w, TResultTab::Oktmo, c.row, 1),
                  c.expectedName ? QString::fromUtf8(c.expectedName) : QString());
        if (c.expectedName) {
            EXPECT_EQ(queryValue(QStringLiteral("select NAME from BUDGET_RECIPIENT_TBL where OKTMO_CODE = ?"),
                                 {code})
                          .toString(),
                      QString::fromUtf8(c.expectedName));
        }
    }
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
}

// A code saved from the results stands at once in its book's open window, which keeps the row it was on.
TEST_F(FileErrorsBooksTest, ASavedCodeShowsAtOnceInItsOpenBookAtTheRowItWasOn)
{
    using Book = fb::DataSet TReferenceBooks::*;
    using Window = std::function<std::unique_ptr<TfrmGrid>(TDbContext&, fb::DataSet&)>;
    // Pairs each book's data set, as a pointer to a member of the shared books, with the window
    // that shows it, so that one body can run the three books that share the naming dialog.
    const struct
    {
        TResultTab tab;
        Book book;
        Window window;
        const char* save;
        const char* code;
    } cases[] = {
        {TResultTab::Kbk, &TReferenceBooks::fibdsNhiKBK,
         [](TDbContext& c, fb::DataSet& d) { return std::make_unique<TfrmNhiKBKs>(c, d); }, "actSaveKBK",
         "18210999999990000122"},
        {TResultTab::Category, &TReferenceBooks::fibdsNhiTaxPayerCategories,
         [](TDbContext& c, fb::DataSet& d) { return std::make_unique<TfrmNhiTaxPayerCategories>(c, d); },
         "actSaveCategory", "91"},
        {TResultTab::Status, &TReferenceBooks::fibdsNhiTaxPayerStatuses,
         [](TDbContext& c, fb::DataSet& d) { return std::make_unique<TfrmNhiTaxPayerStatuses>(c, d); },
         "actSaveStatus", "92"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.save);
        const QString code = QString::fromLatin1(c.code);
        // The window is opened on the same data set that the results window saves into; this is
        // how a saved code can reach it without a reload by the user.
        std::unique_ptr<TfrmGrid> book = c.window(state.ctx, state.books.*c.book);
        book->show();
        grid::DataView& view = book->dsGrid;
        const int rows = view.rowCount();
        // More than one row, so that the last position differs from the first; a view thrown back
        // to its start would otherwise go unnoticed.
        ASSERT_GT(rows, 1);
        view.setCurrentPosition(rows - 1);
        // The code is remembered and not the position, as the added row may sort before it and
        // move it down by one.
        const QString wasOn = view.value(rows - 1, view.fieldIndex(QStringLiteral("CODE"))).toString();

        TCheckFindings f;
        (c.tab == TResultTab::Kbk        ? f.UnknownKbk
         : c.tab == TResultTab::Category ? f.UnknownCategories
                                         : f.UnknownStatuses) = {code};
        auto w = results(f);
        name(*w, c.tab, 0, QStringLiteral("Названный при проверке"));
        ASSERT_TRUE(enabled(*w, c.save));
        w->action(QString::fromLatin1(c.save))->trigger();

        EXPECT_EQ(view.rowCount(), rows + 1);
        EXPECT_EQ(view.value(view.currentPosition(), view.fieldIndex(QStringLiteral("CODE"))).toString(),
                  wasOn);
        // Comes last because locate() moves the current row, which the check before it reads.
        EXPECT_TRUE(view.locate(QStringLiteral("CODE"), code));
    }
}

// Each naming dialog is as wide as its title (in the bold a window frame draws it in, beside the frame's
// icon and buttons) and shows its code whole: a КБК's twenty digits were cut.
TEST_F(FileErrorsBooksTest, ANamingDialogIsAsWideAsItsTitleAndShowsItsCodeWhole)
{
    TCheckFindings f;
    f.UnknownOkato = {QStringLiteral("65220804091")};
    f.UnknownOkved = {QStringLiteral("01.11.11")};
    f.UnknownKbk = {QStringLiteral("18210999999990000110")};
    f.UnknownCategories = {QStringLiteral("91")};
    f.UnknownStatuses = {QStringLiteral("92")};
    auto w = results(f);
    const struct
    {
        TResultTab tab;
        const char* action;
        const char* title;
        const char* codeField;
    } cases[] = {
        {TResultTab::Okato, "actAddOKATO", "Добавление ОКАТО", "edtOKATO"},
        {TResultTab::Okved, "actAddOKVED", "Добавление ОКВЭД", "edtOKVED"},
        {TResultTab::Kbk, "actAddKBK", "Добавление КБК", "edtCode"},
        {TResultTab::Category, "actAddCategory", "Добавление категории налогоплательщика", "edtCode"},
        {TResultTab::Status, "actAddStatus", "Добавление статуса налогоплательщика", "edtCode"},
    };
    // The title is measured in bold, which is wider than the dialog's own font; the 100 pixels
    // added below leave room for the frame's icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        QString title, code;
        // The starting values differ, -1 shown against 0 wide, so the comparison also fails when
        // the handler never ran.
        int width = 0, codeShown = -1, codeWidth = 0;
        // Registered for QDialog, because the five tabs open dialogs of different classes; the
        // field's name from the table is what tells them apart.
        hands.when<QDialog>([&](QDialog& d) {
            title = d.windowTitle();
            width = d.width();
            auto* edit = d.findChild<QLineEdit*>(QString::fromLatin1(c.codeField));
            code = edit->text();
            // Unscrolled, the cursor at the end stands the text's width from the cursor at its start.
            edit->setCursorPosition(0);
            // A line edit too narrow for its text scrolls when the cursor goes to the end, and the
            // cursor then moves by less than the text's width. The distance between the two cursor
            // places therefore equals the width only if the whole code is visible.
            const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            edit->end(false);
            codeShown = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - start;
            codeWidth = edit->fontMetrics().horizontalAdvance(code);
            if (c.tab == TResultTab::Kbk)
                SaveScreenshot(d, QStringLiteral("naming-dialog-kbk.png"));
            d.reject();
        });
        choose(*w, c.tab, 0);
        w->action(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(title, QString::fromUtf8(c.title));
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 100);
        // An empty code would give 0 for both widths and pass the next check without showing
        // anything.
        EXPECT_FALSE(code.isEmpty());
        EXPECT_EQ(codeShown, codeWidth) << code.toStdString();
    }
    EXPECT_TRUE(hands.errors.isEmpty()) << hands.errors.join(QLatin1Char('\n')).toStdString();
}
