// The cross table benchmark: a region month's contents (КБК, ОКТМО, a name and four sums) pivoted by КБК
// against ОКТМО with the four sums, computed and written to .xlsx as the dialog does it, beside the
// .xlsx export of the same rows, in one run.
//
//   vetlan-bench-cross [--rows N] [--limit R]
//
// With --limit, exits 1 when the cross table's time over the export's is above it.
#include "../BenchSupport.h"
#include "core/uCommonProcs_Export.h"
#include "core/ufrmCrossQuery.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Database.h"
#include "platform/fb/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A month's cross table against its .xlsx export"));
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Rows (100000)."),
                                        QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption limitOption(QStringLiteral("limit"), QStringLiteral("Highest ratio accepted."),
                                         QStringLiteral("R"));
    parser.addOptions({rowsOption, limitOption});
    parser.process(app);
    const int rows = std::max(1000, parser.value(rowsOption).toInt());

    QTemporaryDir dir;
    fb::Database db;
    db.create(
        {dir.filePath(QStringLiteral("bench.fdb")), QStringLiteral("SYSDBA"), QStringLiteral("bench"), {}});
    fb::Transaction read(db);
    fb::DataSet ds;
    ds.setDatabase(db);
    ds.setTransaction(read);
    // About 400 КБК and 60 ОКТМО of a region: 60 × 4 value columns stay within the table's 256.
    ds.setSelectSql(bench::generatedRowsSql(
        QStringLiteral(
            "cast('182' || lpad(mod(k * 7919, 401), 7, '0') || '0000110' as varchar(20)) as KBK_CODE, "
            "cast('046' || lpad(mod(k * 104729, 61), 8, '0') as varchar(11)) as OKTMO_CODE, "
            "cast('Плательщик ' || mod(k, 9973) as varchar(100)) as NAME, "
            "cast(mod(k * 7919, 1000003) / 100.0 as numeric(18,4)) as C30100, "
            "cast(mod(k * 104729, 1000003) / 100.0 as numeric(18,4)) as C30110, "
            "cast(mod(k * 15485863, 100003) / 100.0 as numeric(18,4)) as C30120, "
            "cast(mod(k * 32452843, 10007) / 100.0 as numeric(18,4)) as C30130"),
        rows));
    ds.open();
    grid::DataView view(ds);
    grid::DataGrid g;
    g.setView(&view);
    g.setColumnsFromFields();
    ExportPlace() = {dir.path(), [](const QString&) {
                         return true;
                     }};

    sheet::CrossQuery query;
    query.columns = {{view.fieldIndex(QStringLiteral("OKTMO_CODE")), QStringLiteral("ОКТМО"), false}};
    query.rows = {{view.fieldIndex(QStringLiteral("KBK_CODE")), QStringLiteral("КБК"), false}};
    for (const char* f : {"C30100", "C30110", "C30120", "C30130"})
        query.calcs.push_back({view.fieldIndex(QString::fromLatin1(f)), QString::fromLatin1(f), false});

    bench::TClock::time_point start = bench::TClock::now();
    const bool exported = ExportGridToExcel(g, QStringLiteral("Содержимое"));
    const double exportTime = bench::seconds(start);
    start = bench::TClock::now();
    const bool built = BuildCrossTable(g, query, QStringLiteral("Свод"));
    const double crossTime = bench::seconds(start);
    if (!exported || !built) {
        std::fprintf(stderr, "a workbook was not written\n");
        return 1;
    }
    const double ratio = crossTime / exportTime;
    std::printf("%d rows\nexport to .xlsx       %7.2f s\ncross table to .xlsx  %7.2f s   ratio %.2f\n",
                view.rowCount(), exportTime, crossTime, ratio);
    if (parser.isSet(limitOption) && ratio > parser.value(limitOption).toDouble())
        return 1;
    return 0;
}
