/*
 * Drives the report designer by mouse, keys, actions, property panel and XML text, and checks the
 * template behind it. The fixture gives each test a folder of its own and the same 60 rows of
 * data, and its helpers turn sheet millimetres into view pixels, so a test can aim at an object by
 * name. Edits made in the view, the panel or the XML reach one model, can be undone, and get to
 * the file through save(). An answer to a message box has to be armed before the call that opens
 * the box, as that call waits for it.
 */
#include "ReportTestSupport.h"
#include "Screenshot.h"
#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignView.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/designer/PropertyPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUndoStack>

#include <functional>

using namespace report;

namespace {

// Title: its strip starts under the top margin (10) and its caption; the data band follows.
const char* kDrawnXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <dataSet name="DataSet"/>
  <page paper="A4" margins="10">
    <title height="20">
      <text name="Заголовок" x="10" y="2" w="100" h="8" font=",14,bold">Доходы бюджета</text>
      <text name="Подпись" x="10" y="12" w="60" h="5">Исполнитель</text>
    </title>
    <data height="6">
      <text name="Код" w="50" h="6" frame="all">[DataSet.CODE]</text>
    </data>
  </page>
</report>
)";

// A file that cannot be opened reads as empty bytes, just like an empty file, so the failure shows
// in the caller's comparison.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    // A failed assertion leaves only this helper, which returns void because ASSERT needs it; the
    // calling test runs on. The file is closed, and its bytes flushed, when f goes out of scope.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Searches the title and summary of each page, then its data bands with their details; the first
// match wins, and nullptr means the name is in none of these. The pointer leads into the given
// template, so it is good only while that template lives unchanged.
const Item* named(const Template& t, const QString& name)
{
    std::function<const Item*(const Band&)> inBand = [&](const Band& b) -> const Item* {
        for (const Item& it : b.items)
            if (it.name == name)
                return &it;
        return nullptr;
    };
    // A std::function and not a plain lambda, because it calls itself for the detail bands at any
    // depth.
    std::function<const Item*(const DataBand&)> inData = [&](const DataBand& d) -> const Item* {
        // Header and footer are optional: an absent one becomes a null pointer that the loop
        // passes over, while the row is there in every data band.
        for (const auto* b : {d.header ? &*d.header : nullptr, &d.row, d.footer ? &*d.footer : nullptr})
            if (b)
                if (const Item* it = inBand(*b))
                    return it;
        for (const DataBand& detail : d.details)
            if (const Item* it = inData(detail))
                return it;
        return nullptr;
    };
    for (const Page& p : t.pages) {
        for (const auto* b : {p.title ? &*p.title : nullptr, p.summary ? &*p.summary : nullptr})
            if (b)
                if (const Item* it = inBand(*b))
                    return it;
        for (const DataBand& d : p.data)
            if (const Item* it = inData(d))
                return it;
    }
    return nullptr;
}

// Answers the next message box with the button of that role.
void answerNextBox(QMessageBox::StandardButton button)
{
    // The box runs an event loop of its own while the caller is blocked in it, and this timer
    // fires inside that loop. It looks again every 20 ms until a box is up.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(button)->click();
            // One timer answers one box. Left running, it would also click away a later box that
            // the test means to answer differently.
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

// Common ground for the designer tests. Points are given in sheet millimetres and go through the
// view's own toView, so the helpers keep working at any zoom.
class DesignerTest : public ::testing::Test
{
protected:
    void SetUp() override { data = test::incomeList(60); }

    QString file(const QString& name) const { return dir.filePath(name); }

    static DesignView& view(DesignerWindow& d) { return *d.view(); }
    static QAction* action(DesignerWindow& d, const char* name)
    {
        // Actions are found by object name. The check is an EXPECT, since ASSERT cannot be used in
        // a function that returns a value; an unknown name is reported and nullptr is returned.
        auto* a = d.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    static QPoint at(DesignerWindow& d, QPointF mm) { return d.view()->toView(mm); }
    static QPointF centre(DesignerWindow& d, const ItemRef& ref) { return d.view()->itemSheetRect(ref).center(); }
    static ItemRef refOf(DesignerWindow& d, const QString& name)
    {
        const Template& t = d.model();
        // Goes over the strips the view has laid out, so it finds objects in every band that is
        // drawn. The result is a band and an index, not a pointer: look it up again after objects
        // were added, removed or moved to another band.
        for (const BandStrip& s : d.view()->layout().strips) {
            const Band* b = findBand(t, s.ref);
            for (int i = 0; i < int(b->items.size()); ++i)
                if (b->items[i].name == name)
                    return {s.ref, i};
        }
        ADD_FAILURE() << "no object " << name.toStdString();
        return {};
    }
    static void drag(DesignerWindow& d, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {})
    {
        QWidget* v = d.view();
        QTest::mousePress(v, Qt::LeftButton, mods, at(d, from));
        // The pointer passes the midpoint first, so the view gets a move on the way and another at
        // the target. The modifiers go with the press and the release only.
        QTest::mouseMove(v, at(d, (from + to) / 2));
        QTest::mouseMove(v, at(d, to));
        QTest::mouseRelease(v, Qt::LeftButton, mods, at(d, to));
    }
    static void click(DesignerWindow& d, QPointF mm, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(d.view(), Qt::LeftButton, mods, at(d, mm));
    }
    static void drop(DesignerWindow& d, const QString& text, QPointF mm)
    {
        // May live on the stack: sendEvent delivers at once, so both events are done with the data
        // before it goes.
        QMimeData mime;
        mime.setData(QStringLiteral("application/x-vetlan-report-text"), text.toUtf8());
        // A drop is preceded by a drag enter, as in a real drag, which lets the view look at the
        // data's type before anything is dropped.
        QDragEnterEvent enter(at(d, mm), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d.view(), &enter);
        QDropEvent dropped(QPointF(at(d, mm)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d.view(), &dropped);
    }
    // The text the data tree offers for a field or variable, as a drag carries it.
    static QString offered(DesignerWindow& d, const QString& caption)
    {
        // The caption in the tree may be followed by a dash and a description. Matching the whole
        // caption or the caption with that dash keeps NAME from matching a longer name that merely
        // begins with it.
        for (QTreeWidgetItemIterator it(d.dataTree()); *it; ++it)
            if ((*it)->text(0) == caption || (*it)->text(0).startsWith(caption + QStringLiteral(" — ")))
                return (*it)->data(0, Qt::UserRole + 1).toString();
        ADD_FAILURE() << "not offered: " << caption.toStdString();
        return {};
    }

    ReportData data;
    QTemporaryDir dir;
};

// Works on copies in the test's folder, so the shipped templates are never written to. Each one is
// saved untouched, which must keep it byte for byte, and then saved with one change, which must
// read back equal to the model.
TEST_F(DesignerTest, EveryShippedTemplateRoundTripsUntouchedAndThroughTheModel)
{
    const QDir shipped(QStringLiteral(VETLAN_SOURCE_DIR "/Reports"));
    const QStringList names = shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    // An empty list would let the loop pass without having tested a single template.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray original = readAll(shipped.filePath(name));
        writeAll(file(name), original);
        const Template read = readTemplate(original);
        // Every element and attribute survives the writer: the page draws what the file holds.
        EXPECT_EQ(readTemplate(writeTemplate(read)), read);

        DesignerWindow designer(file(name), data, {QStringLiteral("DataSet")});
        designer.show();
        QApplication::processEvents();
        SaveScreenshot(designer, QStringLiteral("vetlan-report-designer-%1.png").arg(QFileInfo(name).completeBaseName()));
        EXPECT_EQ(designer.model(), read);
        EXPECT_FALSE(designer.view()->layout().strips.empty());
        // Without the program's data sets a protocol does not render; it is saved all the same.
        const bool rendered = designer.checkPassed();
        if (!rendered)
            answerNextBox(QMessageBox::Yes);
        ASSERT_TRUE(designer.save());
        // Compared as bytes, not as templates: a save without changes must not even reformat the
        // file.
        EXPECT_EQ(readAll(file(name)), original);

        // A change undone leaves the template as it was read; a change kept is saved as drawn.
        designer.view()->selectBand(designer.view()->layout().strips.front().ref);
        // The panel edits whatever is selected, hence the band is selected just before.
        ASSERT_TRUE(designer.properties()->setValue(QStringLiteral("height"), QStringLiteral("33")));
        designer.document()->undoStack()->undo();
        EXPECT_EQ(designer.model(), read);
        designer.document()->undoStack()->redo();
        if (!rendered)
            answerNextBox(QMessageBox::Yes);
        ASSERT_TRUE(designer.save());
        EXPECT_EQ(readTemplateFile(file(name)), designer.model());
        EXPECT_TRUE(readAll(file(name)).contains("<!--") == original.contains("<!--"))
            << "the file's head with its comment is kept";
    }
}

// The cases are steps of one session, not separate tests: each starts from the page and the
// selection the one before it left. Adding, removing or reordering a step shifts the numbers
// expected further down.
TEST_F(DesignerTest, EditsThroughTheDesignersOwnHandsChangeTheModelAndUndo)
{
    const QString path = file(QStringLiteral("Доходы.fr3"));
    writeAll(path, kDrawnXml);
    DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
    designer.resize(1400, 900);
    designer.show();
    QApplication::processEvents();
    // At 200 % a pixel is an eighth of a millimetre: the mouse lands where the test aims.
    auto* zoom = designer.findChild<QComboBox*>(QStringLiteral("cbbZoom"));
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200 %")));
    EXPECT_DOUBLE_EQ(designer.view()->zoom(), 2);
    // The steps need a template that renders, and a failure here tells the reason instead of
    // letting the later steps fail one by one.
    ASSERT_TRUE(designer.checkPassed()) << designer.checkMessage().toStdString();
    // A copy, kept to compare with once everything has been undone at the end.
    const Template original = designer.model();
    // Returns a copy of the object as the model holds it now. The name must be on the page, as the
    // result of the search is dereferenced.
    auto item = [&](const char* name) { return *named(designer.model(), QString::fromUtf8(name)); };
    // Where the title's content begins on the sheet: the top margin of 10, then the caption of its
    // strip.
    const double titleTop = 10 + kCaptionHeight;

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<void()> expect;
    };
    const std::vector<Case> cases = {
        {"a drag moves an object, snapped to whole millimetres",
         [&] {
             const QPointF c = centre(designer, refOf(designer, QStringLiteral("Заголовок")));
             drag(designer, c, c + QPointF(15.3, 1.2));
         },
         [&] {
             // It started at 10, 2: moved by 15.3 and 1.2 it would be at 25.3, 3.2, and snaps to
             // 25, 3.
             EXPECT_DOUBLE_EQ(item("Заголовок").x, 25);
             EXPECT_DOUBLE_EQ(item("Заголовок").y, 3);
         }},
        {"an arrow key moves it by a millimetre",
         [&] { QTest::keyClick(designer.view(), Qt::Key_Right); },
         [&] { EXPECT_DOUBLE_EQ(item("Заголовок").x, 26); }},
        {"the right handle widens it",
         [&] {
             // The handle is in the middle of the right edge. Pulling it 5 mm takes the width from
             // 100 to 105 and has to leave the left edge at 26.
             const QRectF r = designer.view()->itemSheetRect(refOf(designer, QStringLiteral("Заголовок")));
             drag(designer, QPointF(r.right(), r.center().y()), QPointF(r.right() + 5, r.center().y()));
         },
         [&] {
             EXPECT_DOUBLE_EQ(item("Заголовок").w, 105);
             EXPECT_DOUBLE_EQ(item("Заголовок").x, 26);
         }},
        {"the band's lower edge sets its height",
         [&] { drag(designer, QPointF(100, titleTop + 20), QPointF(100, titleTop + 24)); },
         [&] { EXPECT_DOUBLE_EQ(designer.model().pages[0].title->height, 24); }},
        {"an object dropped on another band moves into it",
         [&] {
             const QPointF c = centre(designer, refOf(designer, QStringLiteral("Подпись")));
             // The title is 24 high since the previous step, and the row's own caption lies
             // between the two bands.
             const double rowTop = titleTop + 24 + kCaptionHeight;
             // The object is held by its centre and is 5 high, so aiming 2.5 below the wanted top
             // puts that top 1 mm into the row. Sideways it goes from 10 to 70.
             drag(designer, c, QPointF(c.x() + 60, rowTop + 1 + 2.5));
         },
         [&] {
             // The object has left one band's list and stands at the end of the other's, so
             // references taken before the move no longer fit.
             const Template& t = designer.model();
             ASSERT_EQ(t.pages[0].title->items.size(), 1u);
             ASSERT_EQ(t.pages[0].data[0].row.items.size(), 2u);
             EXPECT_EQ(t.pages[0].data[0].row.items[1].name, QStringLiteral("Подпись"));
             EXPECT_DOUBLE_EQ(item("Подпись").x, 70);
             EXPECT_DOUBLE_EQ(item("Подпись").y, 1);
         }},
        {"Ctrl+click selects a second object, and they align on the first one's left edge",
         [&] {
             // The order of the clicks matters: the object selected first is the one the others
             // follow. A plain click also drops the former selection.
             click(designer, centre(designer, refOf(designer, QStringLiteral("Заголовок"))));
             click(designer, centre(designer, refOf(designer, QStringLiteral("Код"))), Qt::ControlModifier);
             ASSERT_EQ(designer.view()->selectedItems().size(), 2u);
             action(designer, "actAlignLeft")->trigger();
         },
         [&] { EXPECT_DOUBLE_EQ(item("Код").x, 26); }},
        {"and take its width",
         [&] { action(designer, "actSameWidth")->trigger(); },
         [&] {
             // The width is now the 105 of the widened caption, and the height in the band stays
             // as it was.
             EXPECT_DOUBLE_EQ(item("Код").w, 105);
             EXPECT_DOUBLE_EQ(item("Код").y, 0);
         }},
        {"a field dragged from the data set becomes a text holding it",
         [&] {
             const double rowTop = titleTop + 24 + kCaptionHeight;
             drop(designer, offered(designer, QStringLiteral("NAME")), QPointF(150.4, rowTop + 0.3));
         },
         [&] {
             const Band& row = designer.model().pages[0].data[0].row;
             ASSERT_EQ(row.items.size(), 3u);
             EXPECT_EQ(row.items[2].text, QStringLiteral("[DataSet.\"NAME\"]"));
             // The sheet position 150.4 less the left margin of 10 is 140.4, which snaps to 140;
             // the 0.3 below the row's top snaps to 0.
             EXPECT_DOUBLE_EQ(row.items[2].x, 140);
             EXPECT_DOUBLE_EQ(row.items[2].y, 0);
             EXPECT_DOUBLE_EQ(row.items[2].h, 5);
         }},
        {"the property panel sets a font",
         [&] {
             // Its left end: "Подпись" lies over the rest of it.
             const QRectF r = designer.view()->itemSheetRect(refOf(designer, QStringLiteral("Код")));
             // The code now spans 26 to 131 in its band and the moved object 70 to 130, so a click
             // in the middle would hit the upper one. Three millimetres from the left edge only
             // the code is there.
             click(designer, QPointF(r.left() + 3, r.center().y()));
             EXPECT_TRUE(designer.properties()->setValue(QStringLiteral("font"), QStringLiteral("DejaVu Serif,12,italic")));
         },
         [&] { EXPECT_EQ(item("Код").font, QStringLiteral("DejaVu Serif,12,italic")); }},
        {"a value the file would refuse is refused with the reader's words",
         [&] {
             // A refused value returns false and leaves its reason in message(); the model must
             // keep the old height of 6 and the old alignment.
             EXPECT_FALSE(designer.properties()->setValue(QStringLiteral("h"), QStringLiteral("шесть")));
             EXPECT_EQ(designer.properties()->message(),
                       QStringLiteral("значение атрибута «h» не число: «шесть»"));
             EXPECT_FALSE(designer.properties()->setValue(QStringLiteral("align"), QStringLiteral("middle")));
             EXPECT_TRUE(designer.properties()->message().contains(QStringLiteral("left, center, right")));
         },
         [&] {
             EXPECT_DOUBLE_EQ(item("Код").h, 6);
             EXPECT_EQ(item("Код").align, HAlign::Left);
         }},
        {"the panel's cell edits an attribute",
         [&] {
             // The attribute's place in the list is also its row in the table, and column 1 holds
             // the value. Setting the item's text stands for typing into the cell.
             const int row = int(designer.properties()->attributes().indexOf(QStringLiteral("align")));
             ASSERT_GE(row, 0);
             designer.properties()->table()->item(row, 1)->setText(QStringLiteral("center"));
         },
         [&] { EXPECT_EQ(item("Код").align, HAlign::Center); }},
        {"Delete removes the selected object",
         [&] {
             // The step before worked in the panel, so the view takes the focus back before it
             // gets the key.
             designer.view()->setFocus();
             QTest::keyClick(designer.view(), Qt::Key_Delete);
         },
         [&] { EXPECT_EQ(named(designer.model(), QStringLiteral("Код")), nullptr); }},
        {"undo brings it back",
         [&] { action(designer, "actUndo")->trigger(); },
         [&] { ASSERT_NE(named(designer.model(), QStringLiteral("Код")), nullptr); EXPECT_EQ(item("Код").align, HAlign::Center); }},
        {"redo removes it again",
         [&] { action(designer, "actRedo")->trigger(); },
         [&] { EXPECT_EQ(named(designer.model(), QStringLiteral("Код")), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Lets the view and the panel catch up with the edit before the checks look at them.
        QApplication::processEvents();
        c.expect();
        // The XML tab shows the same template.
        EXPECT_EQ(readTemplate(designer.text().toUtf8()), designer.model());
    }
    SaveScreenshot(designer, QStringLiteral("vetlan-report-designer-page.png"));

    // What is saved reads back as drawn, attribute for attribute.
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(readTemplateFile(path), designer.model());

    // A change typed in the XML shows on the page; every change before it undoes to the start.
    designer.setText(designer.text().replace(QStringLiteral("height=\"24\""), QStringLiteral("height=\"30\"")));
    // The typed text reaches the model only with this call; setText alone changes just the XML
    // tab.
    designer.check();
    EXPECT_DOUBLE_EQ(designer.model().pages[0].title->height, 30);
    // The second strip's top is the title's top, plus its new height of 30, plus the caption of
    // the second strip, so the layout must have followed the XML.
    EXPECT_NEAR(designer.view()->layout().strips[1].top, titleTop + 30 + kCaptionHeight, 1e-9);
    // The XML edit, the mouse edits and the panel edits share one stack, so undoing to its end
    // must lead back to the template as first read.
    while (designer.document()->undoStack()->canUndo())
        designer.document()->undoStack()->undo();
    EXPECT_EQ(designer.model(), original);
    EXPECT_EQ(readTemplate(designer.text().toUtf8()), original);
}

// Builds the income list with the designer's actions and panel alone, then compares it with the
// handwritten template on three levels: prepared pages, PDF pages and the saved file.
TEST_F(DesignerTest, ATemplateDrawnInTheDesignerPrintsAsItsHandWrittenXml)
{
    const QString path = file(QStringLiteral("КБК - Нарисованный.fr3"));
    DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
    designer.show();
    QApplication::processEvents();
    // Nothing was written at this path, so the designer starts with a blank page of its own. The
    // reference is used only until the first edit.
    const Page& empty = designer.model().pages.at(0);
    EXPECT_EQ(empty.paper, QSizeF(210, 297));
    EXPECT_EQ(empty.orientation, Orientation::Portrait);
    EXPECT_EQ(empty.marginLeft + empty.marginTop + empty.marginRight + empty.marginBottom, 40);

    PropertyPanel& panel = *designer.properties();
    // Sets attributes of whatever is selected at the moment, in the given order. Each action
    // before a call selects the band or object it has added, which is why the actions and these
    // calls alternate.
    auto set = [&](std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values)
            EXPECT_TRUE(panel.setValue(QString::fromLatin1(name), QString::fromUtf8(value)))
                << name << ": " << panel.message().toStdString();
    };
    action(designer, "actBand_title")->trigger();
    set({{"height", "14"}});
    action(designer, "actInsert_text")->trigger();
    set({{"#text", "Доходы бюджета по КБК"}, {"y", "2"}, {"w", "190"}, {"h", "9"}, {"align", "center"},
         {"font", ",14,bold"}});
    action(designer, "actBand_data")->trigger();
    // The band took the data set by itself, as only one is offered.
    EXPECT_EQ(panel.value(QStringLiteral("dataSet")), QStringLiteral("DataSet"));
    set({{"height", "6"}});
    // Kept because adding the header moves the selection there; the row has to be selected again
    // before it gets its columns, and again before the footer is added.
    const BandRef row = *designer.view()->selectedBand();
    action(designer, "actBand_header")->trigger();
    set({{"height", "8"}, {"repeat", "true"}});
    action(designer, "actInsert_columns")->trigger();
    set({{"font", ",9,bold"}, {"fill", "#e8eef8"}, {"valign", "center"}});
    designer.view()->selectBand(row);
    action(designer, "actInsert_columns")->trigger();
    set({{"format", "#,##0.00"}});
    designer.view()->selectBand(row);
    action(designer, "actBand_footer")->trigger();
    set({{"height", "7"}});
    action(designer, "actInsert_columns")->trigger();
    set({{"font", ",,bold"}, {"format", "#,##0.00"}});
    action(designer, "actBand_pageFooter")->trigger();
    set({{"height", "6"}});
    action(designer, "actInsert_text")->trigger();
    set({{"#text", "Страница [Page] из [TotalPages]"}, {"w", ""}, {"align", "center"}, {"font", ",8"}});
    ASSERT_TRUE(designer.checkPassed()) << designer.checkMessage().toStdString();
    SaveScreenshot(designer, QStringLiteral("vetlan-report-designer-drawn.png"));

    const QString hand = QString::fromUtf8(test::kIncomeListXml);
    const PreparedReport drawn = designer.prepare();
    const PreparedReport written = test::renderXml(hand, data);
    // Needs a second page, or the repeated header and the total number of pages would go untested.
    ASSERT_GE(drawn.pages.size(), 2u);
    EXPECT_EQ(drawn.pages, written.pages);
    EXPECT_EQ(test::pdfPages(drawn), test::pdfPages(written));

    ASSERT_TRUE(designer.save());
    EXPECT_EQ(readTemplateFile(path), readTemplate(hand.toUtf8()));
}

TEST_F(DesignerTest, ClosingWithUnsavedChangesAsksAndSavesOnYes)
{
    const QString path = file(QStringLiteral("Доходы.fr3"));
    writeAll(path, kDrawnXml);
    {
        // The inner block destroys the first designer before the second one opens the same file.
        DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
        designer.show();
        designer.view()->selectItems({refOf(designer, QStringLiteral("Подпись"))});
        designer.view()->removeSelection();
        ASSERT_TRUE(designer.isModified());
        // Armed before reject(), which asks about the changes and does not return until the box is
        // closed.
        answerNextBox(QMessageBox::No);
        designer.reject();
        EXPECT_FALSE(designer.isVisible());
        // After No the file must still hold the exact bytes it began with, though the object is
        // gone from the model.
        EXPECT_EQ(readAll(path), QByteArray(kDrawnXml));
    }
    DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
    designer.show();
    designer.view()->selectItems({refOf(designer, QStringLiteral("Подпись"))});
    designer.view()->removeSelection();
    answerNextBox(QMessageBox::Yes);
    designer.reject();
    EXPECT_FALSE(designer.isVisible());
    // Read from the file, not from the model, to prove that Yes saved before closing. The second
    // check makes sure that only the removed object is missing.
    EXPECT_EQ(named(readTemplateFile(path), QStringLiteral("Подпись")), nullptr);
    EXPECT_NE(named(readTemplateFile(path), QStringLiteral("Заголовок")), nullptr);
}

TEST_F(DesignerTest, ATemplateWithoutAPageGetsOneWithItsFirstBand)
{
    const QString path = file(QStringLiteral("Пустой.fr3"));
    writeAll(path, "<report/>");
    DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
    designer.show();
    QApplication::processEvents();
    EXPECT_TRUE(designer.model().pages.empty());
    // With no page to hold the band, the action must create the page as well; the band then gets
    // the one data set offered.
    action(designer, "actBand_data")->trigger();
    ASSERT_EQ(designer.model().pages.size(), 1u);
    ASSERT_EQ(designer.model().pages[0].data.size(), 1u);
    EXPECT_EQ(designer.model().pages[0].data[0].dataSet, QStringLiteral("DataSet"));
    EXPECT_EQ(designer.view()->layout().strips.size(), 1u);
}

TEST_F(DesignerTest, AColumnSetSplitIntoItsFieldsPrintsAsBeforeAndEachColumnSizesAlone)
{
    const QString path = file(QStringLiteral("Доходы.fr3"));
    writeAll(path, test::kIncomeListXml);
    DesignerWindow designer(path, data, {QStringLiteral("DataSet")});
    designer.show();
    QApplication::processEvents();
    // Prepared before the split, to compare the pages with afterwards.
    const PreparedReport before = designer.prepare();
    std::vector<ItemRef> sets;
    // Collects each column set as band and index, whichever band it is in. Header, row and footer
    // hold one each, hence three.
    for (const BandStrip& s : designer.view()->layout().strips)
        for (int i = 0; i < int(findBand(designer.model(), s.ref)->items.size()); ++i)
            if (findBand(designer.model(), s.ref)->items[i].kind == ItemKind::Columns)
                sets.push_back({s.ref, i});
    ASSERT_EQ(sets.size(), 3u);
    designer.view()->selectItems(sets);
    action(designer, "actColumnsAsTexts")->trigger();

    // Taken after the split, because the split replaces the objects in these bands.
    const DataBand& d = designer.model().pages[0].data[0];
    for (const Band* b : {&*d.header, &d.row, &*d.footer}) {
        ASSERT_EQ(b->items.size(), 3u);
        for (const Item& it : b->items)
            EXPECT_EQ(it.kind, ItemKind::Text);
    }
    EXPECT_EQ(d.header->items[1].text, QStringLiteral("Наименование дохода"));
    EXPECT_EQ(d.row.items[2].text, QStringLiteral("[DataSet.\"AMOUNT\"]"));
    EXPECT_EQ(d.footer->items[2].text, QStringLiteral("[SUM(DataSet.\"AMOUNT\")]"));
    // Three sets of three fields become nine texts, and all of them stay selected for the next
    // action.
    EXPECT_EQ(designer.view()->selectedItems().size(), 9u);
    // The same pages, but for the hundredths of a millimetre the texts' places are written in.
    const PreparedReport after = designer.prepare();
    ASSERT_EQ(after.pages.size(), before.pages.size());
    for (std::size_t p = 0; p < after.pages.size(); ++p) {
        ASSERT_EQ(after.pages[p].items.size(), before.pages[p].items.size());
        for (std::size_t i = 0; i < after.pages[p].items.size(); ++i) {
            // A copy, as its rectangle is overwritten below: the edges are compared with a
            // tolerance, then made equal so that the exact comparison covers everything else.
            PreparedItem a = after.pages[p].items[i];
            const PreparedItem& b = before.pages[p].items[i];
            EXPECT_NEAR(a.rect.left(), b.rect.left(), 0.01);
            EXPECT_NEAR(a.rect.right(), b.rect.right(), 0.01);
            a.rect = b.rect;
            EXPECT_EQ(a, b) << p << ": " << b.lines.join(u'|').toStdString();
        }
    }

    // Now the name column alone is widened by its handle.
    designer.view()->selectItems({ItemRef{{0, BandKind::Row, {0}, -1}, 1}});
    const QRectF r = designer.view()->itemSheetRect(designer.view()->selectedItems().front());
    // Copied as a number, since the drag is about to change the width in the model.
    const double w = d.row.items[1].w;
    drag(designer, QPointF(r.right(), r.center().y()), QPointF(r.right() + 10, r.center().y()));
    // The right edge snaps to whole millimetres, not the width. With the edge at 120.4, a pull of
    // 10 leads to 130.4 and snaps to 130; the width is then 130 less the unmoved left edge, and
    // may be a fraction.
    EXPECT_NEAR(designer.model().pages[0].data[0].row.items[1].w, std::round(r.right() + 10) - r.left(), 1e-9);
    EXPECT_GT(designer.model().pages[0].data[0].row.items[1].w, w);
    EXPECT_DOUBLE_EQ(designer.model().pages[0].data[0].row.items[0].w, d.row.items[0].w);
}
