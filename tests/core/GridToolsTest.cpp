/*
 * Checks the grid helpers from the text of a filter condition up to a live grid window. The first
 * tests feed plain values to the functions that build, complete and split conditions and rename
 * column titles, and one drives the condition dialog without a database. The fixture tests then
 * work on five fixed rows, passed from a data set through a view to a grid, where filters and
 * sorts act on the view and the row order is read back as a list of IDs. Layout and font tests
 * write to ini files in the application folder and read them back under a format number. The last
 * test repeats filtering and sorting on the demo database.
 */
#include "MessageBoxAnswerer.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/ufrmConditionFilter.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/ValueText.h"
#include "platform/text/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <ostream>

// Googletest picks this overload up by argument lookup, so a failed comparison prints the string
// as readable UTF-8 instead of a dump of its characters.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Builds one table entry in place. The start position is set to 1 before fill runs, so a case that
// sets just the substring text still has a valid position, and a case about the position can
// overwrite it.
TConditionInput input(std::function<void(TConditionInput&)> fill)
{
    TConditionInput in;
    in.substrFrom = QStringLiteral("1");
    fill(in);
    return in;
}

} // namespace

// Texts are compared character by character, spacing included: the equality condition has two
// blanks before the sign, the NULL one has a single blank. A quote inside a value is doubled, so
// O'Brien becomes 'O''Brien' and doesn't end the literal early.
TEST(GridFilterTextTest, ConditionsAreBuiltPieceByPiece)
{
    EXPECT_EQ(SelectionCondition(QStringLiteral("CODE"), QString()), QStringLiteral("[CODE] = NULL"));
    // A value of blanks alone counts as empty and gives the NULL condition, not a comparison with
    // two spaces.
    EXPECT_EQ(SelectionCondition(QStringLiteral("CODE"), QStringLiteral("  ")),
              QStringLiteral("[CODE] = NULL"));
    EXPECT_EQ(SelectionCondition(QStringLiteral("CODE"), QStringLiteral("O'Brien")),
              QStringLiteral("[CODE]  = 'O''Brien'"));
    EXPECT_EQ(JoinedFilter(QString(), QStringLiteral("[A] = NULL")), QStringLiteral("[A] = NULL"));
    EXPECT_EQ(JoinedFilter(QStringLiteral("[A] = NULL"), QStringLiteral("[B]  = '1'")),
              QStringLiteral("[A] = NULL AND [B]  = '1'"));

    using K = TConditionKind;
    const struct
    {
        K kind;
        TConditionInput in;
        // Upper limit for the symbol count: the smaller of this and the typed number decides how
        // many patterns are written. Asking for 100000 with a limit of 3 gives three LIKE patterns
        // plus the empty string, while asking for 2 with a limit of 20 gives two.
        int chars;
        // The value in the current cell, which matters here to the substring cases. Typed "10"
        // against "103" reads 2 characters from position 1, but against "10", which has the same
        // length, it reads 3. Starting from position 2, the typed "01" reads 2 even though the
        // current value is just as long.
        const char* current;
        const char* text;
    } cases[] = {
        {K::Greater, input([](auto& i) { i.greater = "5"; }), 0, "", "[F] >'5'"},
        {K::Less, input([](auto& i) { i.less = "O'B"; }), 0, "", "[F] <'O''B'"},
        {K::NotEqual, input([](auto& i) { i.notEqual = "x"; }), 0, "", "[F] <>'x'"},
        {K::Like, input([](auto& i) { i.like = "ab"; }), 0, "", "[F] LIKE '%ab%'"},
        {K::Like, input([](auto& i) { i.like = "d'a"; }), 0, "", "[F] LIKE '%d''a%'"},
        {K::Between, input([](auto& i) {
             i.betweenFrom = "1";
             i.betweenTo = "9";
         }),
         0, "", "[F] >='1' AND [F]<='9'"},
        {K::SymbolCount, input([](auto& i) { i.symbolCount = "2"; }), 20, "",
         "([F] LIKE '__' OR [F] LIKE '_' OR [F]='')"},
        {K::SymbolCount, input([](auto& i) { i.symbolCount = "1"; }), 20, "", "([F] LIKE '_' OR [F]='')"},
        {K::SymbolCount, input([](auto& i) { i.symbolCount = "0"; }), 20, "", "([F]='')"},
        {K::SymbolCount, input([](auto& i) { i.symbolCount = "100000"; }), 3, "",
         "([F] LIKE '___' OR [F] LIKE '__' OR [F] LIKE '_' OR [F]='')"},
        {K::Substr, input([](auto& i) {
             i.substrFrom = "2";
             i.substrText = "01";
         }),
         20, "01", "Substring([F],2,2)='01'"},
        {K::Substr, input([](auto& i) { i.substrText = "10"; }), 20, "103", "Substring([F],1,2)='10'"},
        // from the first character, a current value just as long reads one more
        {K::Substr, input([](auto& i) { i.substrText = "10"; }), 20, "10", "Substring([F],1,3)='10'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ConditionFilterText(c.kind, QStringLiteral("F"), c.in, c.chars, QString::fromUtf8(c.current)),
            QString::fromUtf8(c.text));
}

// Says when the input is enough to apply. Blanks count as nothing typed, a range needs both ends,
// and a symbol count must be a number from zero up, so "x" and "-1" are refused while "0" passes.
TEST(GridFilterTextTest, ApplyWaitsForWhatTheConditionNeeds)
{
    using K = TConditionKind;
    const struct
    {
        K kind;
        // Whether the chosen field holds text. The same input "a" for Like is refused on a
        // non-text field and accepted on a text one, and a symbol count of 3 is refused without
        // text too. Greater and the list condition work on either kind of field.
        bool textField;
        // The substring cases lean on the start position that the helper presets: the first one
        // passes with 1, and the second differs just by setting 0, which is refused because
        // positions count from one.
        TConditionInput in;
        bool complete;
    } cases[] = {
        {K::Greater, false, input([](auto& i) { i.greater = " "; }), false},
        {K::Greater, false, input([](auto& i) { i.greater = "1"; }), true},
        {K::Between, false, input([](auto& i) { i.betweenFrom = "1"; }), false},
        {K::Like, false, input([](auto& i) { i.like = "a"; }), false},
        {K::Like, true, input([](auto& i) { i.like = "a"; }), true},
        {K::SymbolCount, true, input([](auto& i) { i.symbolCount = "x"; }), false},
        {K::SymbolCount, true, input([](auto& i) { i.symbolCount = "-1"; }), false},
        {K::SymbolCount, true, input([](auto& i) { i.symbolCount = "0"; }), true},
        {K::SymbolCount, false, input([](auto& i) { i.symbolCount = "3"; }), false},
        {K::Substr, true, input([](auto& i) {
             i.substrText = "ab";
             i.substrCount = "2";
         }),
         true},
        {K::Substr, true, input([](auto& i) {
             i.substrText = "ab";
             i.substrCount = "2";
             i.substrFrom = "0";
         }),
         false},
        {K::Spisok, false, input([](auto& i) { i.spisok = "\n\t"; }), false},
        {K::Spisok, false, input([](auto& i) { i.spisok = "101"; }), true},
    };
    // The kind is printed as a number, because the two compared booleans alone would not tell
    // which condition failed.
    for (const auto& c : cases)
        EXPECT_EQ(ConditionInputComplete(c.kind, c.textField, c.in), c.complete) << static_cast<int>(c.kind);

    // Line ends, blanks, tabs and commas all separate items, and runs of them leave no empty item
    // behind. The trailing comma in the next example therefore adds nothing, and a text of
    // separators alone gives an empty list.
    EXPECT_EQ(SpisokItems(QStringLiteral("101\r\n102")), (QStringList{"101", "102"}));
    EXPECT_EQ(SpisokItems(QStringLiteral("  101, 102\t\t103 ,")), (QStringList{"101", "102", "103"}));
    EXPECT_TRUE(SpisokItems(QStringLiteral(" \n ")).isEmpty());
}

// A title is split into levels at the bar, and a level that equals a code gets the name inserted
// as a new level above it. The code itself stays, wherever it stands in the title.
TEST(ColumnNamesTest, CodesBecomeTheLowestLevelUnderTheirNames)
{
    const std::vector<std::pair<QString, QString>> names{
        {"30100", "Начислено всего"}, {"30200", "Поступило"}, {"30300", "Возмещено"}};
    // The edge cases are in this list: "301001" starts with a known code but is a different level,
    // so it stays as it is. "Поступило|30200" already carries the name and still gets it again, so
    // applying the names twice to the same titles repeats them.
    QStringList captions{"Код",       "Начислено|всего|30100", "30200",          "30300|итого",
                         "А|30100|Б", "Итог|301001",           "Поступило|30200"};
    ApplyColumnNamesToTitles(captions, names);
    EXPECT_EQ(captions, (QStringList{"Код", "Начислено|всего|Начислено всего|30100", "Поступило|30200",
                                     "Возмещено|30300|итого", "А|Начислено всего|30100|Б", "Итог|301001",
                                     "Поступило|Поступило|30200"}));
}

TEST(ConditionFilterDialogTest, EachConditionEnablesItsOwnEditsAndApplyFollowsThem)
{
    TfrmConditionFilter d;
    // The dialog starts on field 0, the amount, which is not a text field. Its default condition
    // is "greater", which is why that edit is enabled before any button is pressed.
    d.SetFields({{"Сумма", "AMOUNT", false, 0, "1"}, {"Наименование", "NAME", true, 100, "x"}}, 0);
    auto* like = d.findChild<QRadioButton*>(QStringLiteral("rbLike"));
    auto* edtLike = d.findChild<QLineEdit*>(QStringLiteral("edtLike"));
    auto* edtGreater = d.findChild<QLineEdit*>(QStringLiteral("edtGreater"));
    EXPECT_TRUE(edtGreater->isEnabled());
    EXPECT_FALSE(edtLike->isEnabled());
    EXPECT_FALSE(d.ApplyEnabled());
    like->setChecked(true);
    EXPECT_FALSE(edtGreater->isEnabled());
    EXPECT_TRUE(edtLike->isEnabled());
    edtLike->setText(QStringLiteral("ab"));
    EXPECT_FALSE(d.ApplyEnabled()); // "Содержит" wants a text field
    // The typed "ab" survives the change of field, so Apply becomes available without typing
    // again: completeness is worked out anew when the field changes, not just when an edit does.
    d.findChild<QComboBox*>(QStringLiteral("cbbField"))->setCurrentIndex(1);
    EXPECT_TRUE(d.ApplyEnabled());
    EXPECT_EQ(d.Field()->fieldName, QStringLiteral("NAME"));

    // "Символы с" counts the typed text itself.
    d.findChild<QRadioButton*>(QStringLiteral("rbSubstr"))->setChecked(true);
    d.findChild<QLineEdit*>(QStringLiteral("edtSubstr"))->setText(QStringLiteral("abc"));
    EXPECT_EQ(d.Input().substrCount, QStringLiteral("3"));
    EXPECT_TRUE(d.ApplyEnabled());
    EXPECT_EQ(d.Kind(), TConditionKind::Substr);
}

// A list window as the layouts name it: its class and caption make the section.
class TfrmNhiKBKs : public QWidget
{
    Q_OBJECT
public:
    // The title and the object name below are part of the section name under which layouts are
    // stored, so changing either breaks the expected string in the layout test. Q_OBJECT gives the
    // window its own class name, and because the class lives in a source file, the moc include at
    // the end is needed.
    TfrmNhiKBKs()
    {
        setWindowTitle(QStringLiteral("Справочник кодов бюджетной классификации (КБК)"));
        EhGrid = new grid::DataGrid(this);
        EhGrid->setObjectName(QStringLiteral("EhGrid"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(EhGrid);
        resize(600, 300);
    }
    grid::DataGrid* EhGrid;
};

// Members are destroyed in reverse order of declaration, so the window with its grid goes first,
// then the view, then the data set. Keep ds, view and form in this order, since each later one
// refers to the one before.
class GridToolsTest : public VetlanDbFixture
{
protected:
    // The base set-up has to run first, because the data set takes its database and transaction
    // from ctx.
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        ds.setDatabase(ctx.fibdbVetlan);
        ds.setTransaction(ctx.fibtaRead);
        // The rows are picked for their edge cases: a null code (A4) beside an empty one (A5), a
        // code with a blank inside (A2), a null name (A3), a name with a quote (A1), and two names
        // differing only in case. The casts in the first select give the union its column types.
        // Changing a row shifts the expected orders in most tests below.
        ds.setSelectSql(
            QStringLiteral("select cast('A1' as varchar(32)) as ID, cast('101' as varchar(20)) as CODE,"
                           " cast('O''Brien' as varchar(100)) as NAME, cast(10.5 as numeric(18,4)) as AMOUNT "
                           "from rdb$database"
                           " union all select 'A2', '1 02', 'Анна', 20 from rdb$database"
                           " union all select 'A3', '103', null, -1 from rdb$database"
                           " union all select 'A4', null, 'Борис', 5 from rdb$database"
                           " union all select 'A5', '', 'анна', 7.25 from rdb$database"));
        ds.open();
        view.setDataSet(&ds);
        g().setView(&view);
        std::vector<grid::GridColumn> columns;
        // This order fixes the column numbers used by the tests: 0 is ID, 1 CODE, 2 NAME and 3
        // AMOUNT.
        for (const char* f : {"ID", "CODE", "NAME", "AMOUNT"}) {
            grid::GridColumn c;
            c.fieldName = QString::fromLatin1(f);
            c.caption = QStringLiteral("Поле ") + c.fieldName;
            columns.push_back(c);
        }
        g().setColumns(columns);
        form.show();
    }

    grid::DataGrid& g() { return *form.EhGrid; }
    // Reads the rows through the view by position, so one string shows both which rows pass the
    // filter and how they are sorted.
    QString ids() const
    {
        QStringList out;
        for (int p = 0; p < view.rowCount(); ++p)
            out << view.value(p, 0).toString();
        return out.join(u',');
    }
    // Finds the row by its ID instead of a position, so it works whatever the sort. A failed
    // ASSERT leaves just this helper, and the calling test goes on.
    void at(const char* id, int column)
    {
        ASSERT_TRUE(view.locate(QStringLiteral("ID"), QString::fromLatin1(id)));
        g().setCurrentColumn(column);
    }
    // Answers the condition dialog the next FilterByCondition shows.
    void answerConditionDialog(std::function<void(TfrmConditionFilter&)> fill)
    {
        // Must be called before FilterByCondition: the modal dialog blocks the caller, and its own
        // event loop fires this timer. The function is captured by copy because the helper has
        // returned by then. The fill has to leave a complete input, since clicking a disabled OK
        // does nothing and the dialog would stay open.
        QTimer::singleShot(0, [fill] {
            auto* dialog = qobject_cast<TfrmConditionFilter*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
    }

    fb::DataSet ds;
    grid::DataView view;
    TfrmNhiKBKs form;
};

TEST_F(GridToolsTest, FilterBySelectionAddsTheCellUnderTheCursor)
{
    at("A4", 1); // an empty CODE
    FilterBySelection(g());
    EXPECT_EQ(view.filterText(), QStringLiteral("[CODE] = NULL"));
    // The NULL condition matches the null code of A4 and the empty string of A5 alike.
    EXPECT_EQ(ids(), QStringLiteral("A4,A5"));
    at("A5", 2);
    // A second selection narrows the filter in force instead of replacing it: the new condition is
    // joined with AND.
    FilterBySelection(g());
    EXPECT_EQ(view.filterText(), QStringLiteral("[CODE] = NULL AND [NAME]  = 'анна'"));
    EXPECT_EQ(ids(), QStringLiteral("A5"));

    // Without this the next condition would be added to the two above, and no row would be left.
    ClearGridFilter(g());
    at("A1", 2);
    FilterBySelection(g());
    EXPECT_EQ(view.filterText(), QStringLiteral("[NAME]  = 'O''Brien'"));
    EXPECT_EQ(ids(), QStringLiteral("A1"));
    EXPECT_EQ(view.currentPosition(), 0);
}

TEST_F(GridToolsTest, ConditionDialogFiltersAndARefusedConditionLeavesTheFilterInForce)
{
    // The cell under the cursor decides which field the dialog opens on, so column 2 leads to a
    // condition on NAME.
    at("A2", 2);
    answerConditionDialog([](TfrmConditionFilter& d) {
        d.findChild<QRadioButton*>(QStringLiteral("rbLike"))->setChecked(true);
        d.findChild<QLineEdit*>(QStringLiteral("edtLike"))->setText(QStringLiteral("нн"));
    });
    FilterByCondition(g());
    EXPECT_EQ(view.filterText(), QStringLiteral("[NAME] LIKE '%нн%'"));
    EXPECT_EQ(ids(), QStringLiteral("A2,A5"));
    EXPECT_EQ(view.currentPosition(), 0); // still on A2

    // "Больше" with a text on the amount: refused, said why, the filter before stays.
    MessageBoxAnswerer answerer(QMessageBox::Ok);
    // The cursor moves to the numeric column. The fill below chooses no condition, because
    // "greater" is already selected when the dialog opens.
    at("A2", 3);
    answerConditionDialog([](TfrmConditionFilter& d) {
        d.findChild<QLineEdit*>(QStringLiteral("edtGreater"))->setText(QStringLiteral("много"));
    });
    FilterByCondition(g());
    ASSERT_EQ(answerer.captions, QStringList{QStringLiteral("Фильтр")});
    EXPECT_TRUE(
        answerer.texts[0].startsWith(QStringLiteral("Неверно задан фильтр. \"[AMOUNT] >'много'\"\n")));
    EXPECT_GT(answerer.texts[0].size(), 40);
    // The refused condition is neither stored nor joined to the old one; text and visible rows are
    // as they were.
    EXPECT_EQ(view.filterText(), QStringLiteral("[NAME] LIKE '%нн%'"));
    EXPECT_EQ(ids(), QStringLiteral("A2,A5"));
}

TEST_F(GridToolsTest, ListFilterStandsBesideTheTextFilterUntilCleared)
{
    at("A1", 0);
    FilterBySelection(g()); // a text filter first: [ID] = A1 ... replaced below
    ClearGridFilter(g());
    // Drops A3, whose amount is -1, so the list filter below is seen working together with a text
    // filter.
    view.setFilterText(QStringLiteral("[AMOUNT] > 0"));
    at("A1", 1);
    answerConditionDialog([](TfrmConditionFilter& d) {
        d.findChild<QRadioButton*>(QStringLiteral("rbSpisok"))->setChecked(true);
        d.findChild<QPlainTextEdit*>(QStringLiteral("edtSpisok"))->setPlainText(QStringLiteral("101\n102"));
    });
    FilterByCondition(g());
    EXPECT_EQ(ids(), QStringLiteral("A1,A2")); // "1 02" without its blank; 103 is not listed
    // The list is kept as a record filter, apart from the text, and a row has to pass both.
    // Clearing the filter afterwards must remove both, or rows would stay hidden.
    EXPECT_EQ(view.filterText(), QStringLiteral("[AMOUNT] > 0"));
    EXPECT_TRUE(view.hasRecordFilter());

    ClearGridFilter(g());
    EXPECT_FALSE(view.isFiltered());
    EXPECT_EQ(view.rowCount(), 5);

    // The list object itself: a field the data set lacks lets every row through.
    bool accept = false;
    TFilterSpisok(QStringLiteral("NO_SUCH"), {}).FilterBySpisok(ds, 0, accept);
    EXPECT_TRUE(accept);
    TFilterSpisok(QStringLiteral("CODE"), {QStringLiteral("101")}).FilterBySpisok(ds, 3, accept);
    EXPECT_FALSE(accept); // a null code
}

TEST_F(GridToolsTest, TitleClicksCycleAndBuildASortOverSeveralColumns)
{
    using grid::SortMarker;
    // Clicks on one title go through ascending, descending and no sort, and the last returns the
    // rows to the data set's order. Ascending puts null first, Latin before Cyrillic, and "анна"
    // before "Анна".
    SortByTitleClick(g(), 2);
    EXPECT_EQ(g().sortMarker(2), SortMarker::Up);
    EXPECT_EQ(ids(), QStringLiteral("A3,A1,A5,A2,A4")); // null, O'Brien, анна, Анна, Борис
    SortByTitleClick(g(), 2);
    EXPECT_EQ(g().sortMarker(2), SortMarker::Down);
    EXPECT_EQ(ids(), QStringLiteral("A4,A2,A5,A1,A3"));
    SortByTitleClick(g(), 2);
    EXPECT_EQ(g().sortMarker(2), SortMarker::None);
    EXPECT_EQ(ids(), QStringLiteral("A1,A2,A3,A4,A5"));

    SortByTitleClick(g(), 1); // A
    SortByTitleClick(g(), 3); // B
    // Clicking the first column again turns it to descending and moves it behind the other one.
    // The amounts are all different, so they alone decide the order; had CODE stayed in front,
    // A3,A1,A2,A5,A4 would come out.
    SortByTitleClick(g(), 1); // A again
    EXPECT_EQ(g().sortMarkers(), (std::vector<grid::ColumnSort>{{3, true}, {1, false}}));
    EXPECT_EQ(g().sortIndex(1), 1);
    EXPECT_EQ(ids(), QStringLiteral("A3,A4,A5,A1,A2"));

    // A refresh keeps the sort and the row.
    at("A5", 1);
    RefreshKeepingPosition(ds);
    EXPECT_EQ(ids(), QStringLiteral("A3,A4,A5,A1,A2"));
    EXPECT_EQ(view.value(view.currentPosition(), 0).toString(), QStringLiteral("A5"));
    ReapplyGridSort(g());
    EXPECT_EQ(ids(), QStringLiteral("A3,A4,A5,A1,A2"));
}

TEST_F(GridToolsTest, LayoutsAndFontsAreKeptPerFormat)
{
    // File names are appended directly, so the folder has to end with a separator.
    const QString folder = ctx.appPath;
    EXPECT_EQ(GridSectionName(g(), 1),
              QStringLiteral("1frmNhiKBKs.Справочник кодов бюджетной классификации (КБК).EhGrid"));

    // Nothing saved yet: the designed layout and the default font.
    g().setColumnWidth(2, 150);
    // With no section to read, the width of 150 set just before stays, while the font is still set
    // to the default.
    RestoreGridLayout(g(), 1, folder);
    EXPECT_EQ(g().columnWidth(2), 150);
    EXPECT_EQ(g().gridFont().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(g().gridFont().pointSize(), 8);

    g().setColumnWidth(2, 222);
    g().setColumnVisible(0, false);
    g().setSortMarkers({{1, false}});
    QFont font(QStringLiteral("DejaVu Serif"), 11);
    font.setItalic(true);
    g().setGridFont(font);
    g().setTextColor(QColor(0x12, 0x34, 0x56));
    SaveGridLayout(g(), 1, folder);
    // Format 0 can be passed to the save, but neither ini file gets a section for it, as the
    // checks below show.
    SaveGridLayout(g(), 0, folder); // the preset layout is never written
    text::IniFile fonts(folder + QStringLiteral("GridFonts.ini"));
    // The colour is stored with red in the lowest byte: red 0x12, green 0x34 and blue 0x56 give
    // 0x563412.
    EXPECT_EQ(fonts.readInteger(GridSectionName(g(), 1), u"Color", 0), 0x563412);
    EXPECT_EQ(fonts.readString(GridSectionName(g(), 1), u"Italic"), QStringLiteral("1"));
    EXPECT_FALSE(fonts.sectionExists(GridSectionName(g(), 0)));
    EXPECT_FALSE(
        text::IniFile(folder + QStringLiteral("Grids_Layout.ini")).sectionExists(GridSectionName(g(), 0)));

    // Format 2 knows nothing of format 1.
    g().setColumnWidth(2, 100);
    g().setColumnVisible(0, true);
    g().setSortMarkers({});
    g().setGridFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    RestoreGridLayout(g(), 2, folder);
    EXPECT_EQ(g().columnWidth(2), 100);
    EXPECT_TRUE(g().isColumnVisible(0));
    EXPECT_EQ(g().gridFont().pointSize(), 8);

    // Restoring the sort marker also sorts the rows; no title click or separate call is needed for
    // it.
    RestoreGridLayout(g(), 1, folder);
    EXPECT_EQ(g().columnWidth(2), 222);
    EXPECT_FALSE(g().isColumnVisible(0));
    EXPECT_EQ(g().sortMarker(1), grid::SortMarker::Down);
    EXPECT_EQ(ids(),
              QStringLiteral("A3,A1,A2,A5,A4")); // sorted by the restored marker: 103 101 "1 02" '' null
    EXPECT_EQ(g().gridFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(g().gridFont().pointSize(), 11);
    EXPECT_TRUE(g().gridFont().italic());
    EXPECT_EQ(g().textColor(), QColor(0x12, 0x34, 0x56));

    // A damaged font section: what cannot be read gives the default; a style read as true adds to the
    // styles already set.
    writeFile(
        QStringLiteral("GridFonts.ini"),
        QStringLiteral("[%1]\r\nFontName=\r\nSize=abc\r\nColor=-2147483640\r\nBold=1\r\ngarbage line\r\n")
            .arg(GridSectionName(g(), 1)));
    // The file has no underline entry, so an underline set beforehand must survive the restore,
    // while Bold=1 is added to it. The empty name and the unreadable size fall back to Tahoma and
    // 8, and this Color value yields the palette's text colour.
    QFont underlined = g().gridFont();
    underlined.setUnderline(true);
    g().setGridFont(underlined);
    RestoreGridFont(g(), 1, folder);
    EXPECT_EQ(g().gridFont().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(g().gridFont().pointSize(), 8);
    EXPECT_TRUE(g().gridFont().bold());
    EXPECT_TRUE(g().gridFont().underline());
    EXPECT_EQ(g().textColor(), QApplication::palette().color(QPalette::Text));
}

TEST_F(GridToolsTest, IndicatorNamesGoIntoTheTitlesUnlessSwitchedOff)
{
    grid::GridColumn c;
    c.caption = QStringLiteral("Начислено|всего|30100");
    g().setColumns({c});
    // The value 1 leaves the titles untouched, and 0 lets the names in. The parameter is read on
    // each call, so the change below takes effect without rebuilding the grid.
    SetParameter(ctx, QStringLiteral("LOAD_COLUMN_NAMES"), QStringLiteral("Названия колонок"),
                 QStringLiteral("string"), QStringLiteral("1"));
    ApplyColumnNames(ctx, g());
    EXPECT_EQ(g().column(0).caption, QStringLiteral("Начислено|всего|30100"));
    SetParameter(ctx, QStringLiteral("LOAD_COLUMN_NAMES"), QStringLiteral("Названия колонок"),
                 QStringLiteral("string"), QStringLiteral("0"));
    // No event is served meanwhile: a window closed from the queue would leave it on a freed grid.
    bool served = false;
    // The queued call stays pending until somebody processes events. If ApplyColumnNames did so,
    // served would already be true when it returns. The later processEvents proves that the call
    // was really waiting, and delivers it while the captured variable still exists.
    QMetaObject::invokeMethod(
        &form, [&served] { served = true; }, Qt::QueuedConnection);
    ApplyColumnNames(ctx, g());
    EXPECT_EQ(g().column(0).caption, QStringLiteral("Начислено|всего|Начислено всего|30100"));
    EXPECT_FALSE(served);
    QCoreApplication::processEvents();
    EXPECT_TRUE(served);
}

// Setting a font also changes the row height, so the saved height has to be applied after the
// font. The 25 set between save and restore makes sure that 40 comes from the file.
TEST_F(GridToolsTest, TheSavedRowHeightOutlivesTheFontRestore)
{
    const QString folder = ctx.appPath;
    g().setGridFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    g().setDefaultRowHeight(40);
    SaveGridLayout(g(), 1, folder);
    g().setDefaultRowHeight(25);
    RestoreGridLayout(g(), 1, folder);
    EXPECT_EQ(g().defaultRowHeight(), 40);
    EXPECT_EQ(g().gridFont().pointSize(), 9);
    // With no layout saved, the row height is the restored font's.
    RestoreGridLayout(g(), 2, folder);
    EXPECT_EQ(g().gridFont().pointSize(), 8);
    // The height follows the font actually in use, with 4 pixels added, so the expected value is
    // computed from its metrics and does not depend on the machine's fonts.
    EXPECT_EQ(g().defaultRowHeight(), QFontMetrics(g().gridFont()).height() + 4);
}

// The demo region's books show in a grid, filtered and sorted on the client.
TEST(DemoGridTest, DemoBooksShowInAGrid)
{
    // Declared first so that it is destroyed last: the data set and the connection are gone before
    // the directory with the database file is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Demo.fdb"));
    CreateVetlanDatabase(path, QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    TDbContext ctx;
    ctx.appPath = QStringLiteral(VETLAN_SOURCE_DIR "/");
    ctx.fibdbVetlan.connect({path, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    fb::DataSet kbk;
    OpenNamedDataSet(ctx, kbk, QStringLiteral("NhiKBK"), {});
    ASSERT_TRUE(kbk.isActive());
    ASSERT_GT(kbk.recordCount(), 5);
    TfrmNhiKBKs form;
    grid::DataView view(kbk);
    form.EhGrid->setView(&view);
    form.EhGrid->setColumnsFromFields();
    EXPECT_EQ(form.EhGrid->model()->rowCount(), kbk.recordCount());
    // Field names work without brackets here, and the condition may use parentheses, a lower-case
    // "like" and a plain number.
    view.setFilterText(QStringLiteral("(CODE like '182%') and IS_ACTIVE = 1"));
    EXPECT_GT(view.rowCount(), 0);
    EXPECT_EQ(form.EhGrid->model()->rowCount(), view.rowCount());
    EXPECT_EQ(kbk.recordCount(), kbk.totalRowCount()); // the shared data set shows every row still
    // The grid's columns were made from the fields, so the column is looked up by field name. The
    // loop below reads the view, which takes the data set's field index instead.
    SortByTitleClick(*form.EhGrid, form.EhGrid->columnOfField(QStringLiteral("NAME")));
    // Compares neighbours, which is enough to prove the whole order. Equal names are allowed,
    // hence "not greater" and not "less".
    for (int p = 1; p < view.rowCount(); ++p)
        EXPECT_LE(grid::compareValues(view.value(p - 1, kbk.fieldIndex(QStringLiteral("NAME"))),
                                      view.value(p, kbk.fieldIndex(QStringLiteral("NAME")))),
                  0);
}

#include "GridToolsTest.moc"
