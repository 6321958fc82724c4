#include "MessageBoxAnswerer.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "core/ufrmColumnList.h"
#include "core/ufrmGrid.h"
#include "core/ufrmSumList.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/ValueText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kBookCaption = QStringLiteral("Справочник КБК");

// Runs `step` on the modal dialog of that class once it is shown.
template <typename T> void onModal(std::function<void(T&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

} // namespace

// The КБК book as a reference-book list states it.
class TfrmBook : public TfrmGrid
{
    Q_OBJECT
public:
    TfrmBook(TDbContext& ctx, fb::DataSet& dataSet) : TfrmGrid(ctx, nullptr, TDeferCreate{})
    {
        setWindowTitle(kBookCaption);
        BindDataSet(dataSet);
        grid()->setColumnsFromFields();
        EditForm = new QDialog(this);
        TableName = QStringLiteral("KBK_TBL");
        FormCreate();
        resize(800, 400);
    }
};

// A list without a descendant, over a select of its own.
class TfrmList : public TfrmGrid
{
    Q_OBJECT
public:
    TfrmList(TDbContext& ctx, const QString& caption, const QString& sql)
        : TfrmGrid(ctx, nullptr, TDeferCreate{})
    {
        setWindowTitle(caption);
        fibdsGrid.setSelectSql(sql);
        fibdsGrid.open();
        grid()->setColumnsFromFields();
        FormCreate();
        resize(800, 400);
    }
};

namespace {

class GridDialogsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dbDir = std::make_unique<QTemporaryDir>();
        CreateVetlanDatabase(s_dbDir->filePath(QStringLiteral("Demo.fdb")),
                             QStringLiteral(VETLAN_SOURCE_DIR "/db"), true);
    }
    static void TearDownTestSuite() { s_dbDir.reset(); }

    void SetUp() override
    {
        ctx.appPath = m_app.path() + QLatin1Char('/');
        QDir().mkpath(ctx.queryDir());
        const QDir source(QStringLiteral(VETLAN_SOURCE_DIR "/query"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), ctx.queryDir() + name);
        ctx.fibdbVetlan.connect({s_dbDir->filePath(QStringLiteral("Demo.fdb")),
                                 QStringLiteral("SYSDBA"),
                                 QStringLiteral("x"),
                                 {}});
        execSql(QStringLiteral("delete from PARAMETERS where CODE = 'GRID_FORMAT'"));
        OpenNamedDataSet(ctx, kbk, QStringLiteral("NhiKBK"), {});
        kbk.setUpdateTable(QStringLiteral("KBK_TBL"));
    }
    void TearDown() override
    {
        kbk.close();
        ctx.fibdbVetlan.disconnect();
    }

    void execSql(const QString& sql, const std::vector<fb::Value>& values = {})
    {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(sql);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            q.setParam(i, values[i]);
        q.execute();
        t.commit();
    }
    QString kbkName(const QString& code)
    {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(QStringLiteral("select NAME from KBK_TBL where CODE = ?"));
        q.setParam(0, code);
        q.execute();
        const QString name = q.value(0).toString();
        t.commit();
        return name;
    }

    QTemporaryDir m_app;
    TDbContext ctx;
    fb::DataSet kbk;
    static inline std::unique_ptr<QTemporaryDir> s_dbDir;
};

QString footer(TfrmGrid& w, const char* field)
{
    return w.grid()->footerText(w.grid()->columnOfField(QString::fromLatin1(field)));
}

} // namespace

TEST(SumListRulesTest, NumbersOfferSumAndAverageOtherFieldsCountAndValue)
{
    EXPECT_EQ(SumKindsOffered(false),
              (std::vector<grid::FooterKind>{grid::FooterKind::None, grid::FooterKind::Count,
                                             grid::FooterKind::FieldValue}));
    EXPECT_EQ(SumKindsOffered(true).size(), 5u);
    for (grid::FooterKind kind : SumKindsOffered(true))
        EXPECT_EQ(SumKindOfText(SumKindText(kind)), kind);
    EXPECT_EQ(SumKindText(grid::FooterKind::FieldValue), QStringLiteral("текущее значение"));
}

TEST_F(GridDialogsTest, TheTotalsOfEveryKindCountOnlyTheValuesThatAreThere)
{
    TfrmList w(ctx, QStringLiteral("Итоги"),
               QStringLiteral("select 'A' as CODE, cast(1.5 as numeric(18,4)) as AMOUNT, 3 as N, "
                              "cast(0.5 as double precision) as R from rdb$database "
                              "union all select 'B', null, null, null from rdb$database "
                              "union all select 'C', cast(2.25 as numeric(18,4)), 4, "
                              "cast(1.25 as double precision) from rdb$database"));
    w.show();
    QAction* totals = w.action(QStringLiteral("actShowSumList"));
    ASSERT_TRUE(totals->isEnabled());
    const struct
    {
        const char* field;
        const char* kind;
    } choices[] = {{"CODE", "текущее значение"}, {"AMOUNT", "сумма"}, {"N", "среднее"}, {"R", "сумма"}};
    onModal<TfrmSumList>([&choices](TfrmSumList& d) {
        auto* list = d.findChild<QTableWidget*>(QStringLiteral("lvColumns"));
        ASSERT_EQ(list->rowCount(), 4);
        // the defaults: a sum for numbers, a count for the rest
        EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("количество"));
        EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("сумма"));
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(list->item(row, 0)->text(), QString::fromLatin1(choices[row].field));
            list->item(row, 1)->setText(QString::fromUtf8(choices[row].kind));
        }
        d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    });
    totals->trigger();
    ASSERT_TRUE(w.grid()->sumListActive());
    EXPECT_TRUE(totals->isChecked());
    const QLocale locale = QLocale::system();
    w.dsGrid.setCurrentPosition(2);
    EXPECT_EQ(footer(w, "CODE"), QStringLiteral("C"));
    EXPECT_EQ(footer(w, "AMOUNT"), locale.toString(3.75, 'f', 4));
    EXPECT_EQ(footer(w, "N"), locale.toString(3.5, 'f', 2)); // over the two that are not null
    EXPECT_EQ(footer(w, "R"), grid::displayText(fb::Value(1.75), {}, locale));
    w.dsGrid.setCurrentPosition(1);
    EXPECT_EQ(footer(w, "CODE"), QStringLiteral("B"));

    // a count counts the rows shown; "(нет)" shows nothing
    onModal<TfrmSumList>([](TfrmSumList& d) {
        auto* list = d.findChild<QTableWidget*>(QStringLiteral("lvColumns"));
        list->item(0, 1)->setText(QStringLiteral("количество"));
        list->item(1, 1)->setText(QStringLiteral("(нет)"));
        d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
    });
    totals->trigger(); // on: switches them off
    EXPECT_FALSE(w.grid()->sumListActive());
    EXPECT_EQ(w.grid()->column(w.grid()->columnOfField(QStringLiteral("AMOUNT"))).footerKind,
              grid::FooterKind::None);
    totals->trigger();
    w.dsGrid.setFilterText(QStringLiteral("CODE <> 'A'"));
    EXPECT_EQ(footer(w, "CODE"), QStringLiteral("2"));
    EXPECT_EQ(footer(w, "AMOUNT"), QString());
}

TEST_F(GridDialogsTest, TotalsOverMoreThanAThousandRowsAreAskedFor)
{
    const QString rows = QStringLiteral("with recursive r(N) as (select 1 from rdb$database union all "
                                        "select N + 1 from r where N < %1) select N from r");
    for (int count : {1000, 1001}) {
        TfrmList w(ctx, QStringLiteral("Строки"), rows.arg(count));
        MessageBoxAnswerer no(QMessageBox::No);
        onModal<TfrmSumList>(
            [](TfrmSumList& d) { d.findChild<QPushButton*>(QStringLiteral("btnApply"))->click(); });
        w.action(QStringLiteral("actShowSumList"))->trigger();
        if (count == 1000) {
            EXPECT_TRUE(no.texts.isEmpty());
            EXPECT_TRUE(w.grid()->sumListActive());
        } else {
            ASSERT_EQ(no.texts.size(), 1);
            EXPECT_EQ(no.captions[0], QStringLiteral("Внимание!"));
            EXPECT_EQ(no.texts[0], QStringLiteral("Количество строк в данном списке 1001.\nПодсчет итогов "
                                                  "может занять продолжительное время. Продолжить?"));
            EXPECT_FALSE(w.grid()->sumListActive());
        }
    }
}

TEST(ColumnListRulesTest, SelectAllIsGrayedWhileSomeColumnsAreHidden)
{
    EXPECT_EQ(SelectAllState(0, 4), Qt::Unchecked);
    EXPECT_EQ(SelectAllState(2, 4), Qt::PartiallyChecked);
    EXPECT_EQ(SelectAllState(4, 4), Qt::Checked);
}

namespace {

// The titles of the chooser's list with their checks: "+CODE", "-NAME".
QStringList checks(TfrmColumnList& d)
{
    auto* list = d.findChild<QListWidget*>(QStringLiteral("clbColumns"));
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << (list->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-")) +
                   list->item(i)->text();
    return out;
}

QStringList shown(TfrmGrid& w)
{
    QStringList out;
    for (int c : w.grid()->visibleColumns())
        out << w.grid()->column(c).fieldName;
    return out;
}

} // namespace

TEST_F(GridDialogsTest, EachFormatKeepsItsColumnsAndCancelKeepsTheFormatInForce)
{
    {
        // the user formats as the user left them: 1 without NAME, 2 without IS_ACTIVE and with NAME first
        TfrmBook w(ctx, kbk);
        grid::DataGrid& g = *w.grid();
        g.setColumnVisible(g.columnOfField(QStringLiteral("NAME")), false);
        SaveGridLayout(g, 1, ctx.appPath);
        g.setColumnVisible(g.columnOfField(QStringLiteral("NAME")), true);
        g.setColumnVisible(g.columnOfField(QStringLiteral("IS_ACTIVE")), false);
        g.moveColumn(g.columnOfField(QStringLiteral("NAME")), 0);
        SaveGridLayout(g, 2, ctx.appPath);
    }
    SetParameter(ctx, QStringLiteral("GRID_FORMAT"), QStringLiteral("Формат списков"),
                 QStringLiteral("integer"), QStringLiteral("1"));
    TfrmBook w(ctx, kbk);
    w.show();
    ASSERT_EQ(w.GridFormat, 1);
    EXPECT_EQ(shown(w), (QStringList{"ID", "CODE", "IS_ACTIVE"}));
    QAction* columns = w.action(QStringLiteral("actSelectColumns"));
    ASSERT_TRUE(columns->isEnabled());

    onModal<TfrmColumnList>([](TfrmColumnList& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Список полей"));
        auto* format = d.findChild<QComboBox*>(QStringLiteral("cbbGridColumns"));
        auto* list = d.findChild<QListWidget*>(QStringLiteral("clbColumns"));
        auto* all = d.findChild<QCheckBox*>(QStringLiteral("chkbSelectAll"));
        EXPECT_EQ(format->currentIndex(), 1);
        EXPECT_EQ(checks(d), (QStringList{"+ID", "+CODE", "-NAME", "+IS_ACTIVE"}));
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
        format->setCurrentIndex(0); // the preset: every column, not to be edited
        EXPECT_EQ(checks(d), (QStringList{"+ID", "+CODE", "+NAME", "+IS_ACTIVE"}));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(all->isEnabled());
        EXPECT_EQ(all->checkState(), Qt::Checked);
        format->setCurrentIndex(2);
        EXPECT_EQ(checks(d), (QStringList{"+NAME", "+ID", "+CODE", "-IS_ACTIVE"}));
        EXPECT_TRUE(list->isEnabled());
        d.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    columns->trigger();
    EXPECT_EQ(w.GridFormat, 1);
    EXPECT_EQ(shown(w), (QStringList{"ID", "CODE", "IS_ACTIVE"}));

    // format 2 saved with CODE hidden as well; "Выбрать все" from grayed checks every column
    onModal<TfrmColumnList>([](TfrmColumnList& d) {
        d.findChild<QComboBox*>(QStringLiteral("cbbGridColumns"))->setCurrentIndex(2);
        auto* all = d.findChild<QCheckBox*>(QStringLiteral("chkbSelectAll"));
        all->click();
        EXPECT_EQ(checks(d), (QStringList{"+NAME", "+ID", "+CODE", "+IS_ACTIVE"}));
        EXPECT_EQ(all->checkState(), Qt::Checked);
        auto* list = d.findChild<QListWidget*>(QStringLiteral("clbColumns"));
        list->item(2)->setCheckState(Qt::Unchecked);
        list->item(3)->setCheckState(Qt::Unchecked);
        d.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    });
    columns->trigger();
    EXPECT_EQ(w.GridFormat, 2);
    EXPECT_EQ(shown(w), (QStringList{"NAME", "ID"}));
    w.close();
    TfrmBook again(ctx, kbk); // GRID_FORMAT is still 1: the options dialog alone changes it
    EXPECT_EQ(shown(again), (QStringList{"ID", "CODE", "IS_ACTIVE"}));
    again.GridFormat = 2;
    RestoreGridLayout(*again.grid(), 2, ctx.appPath);
    EXPECT_EQ(shown(again), (QStringList{"NAME", "ID"}));
    execSql(QStringLiteral("delete from PARAMETERS where CODE = 'GRID_FORMAT'"));
}

#include "GridDialogsTest.moc"
