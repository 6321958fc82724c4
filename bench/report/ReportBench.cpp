// A list of 10 000 rows to PDF through the report engine, beside the same texts, frames and
// pages drawn with QPainter straight into a QPdfWriter. Prints both times and their ratio;
// the engine should stay within the same order as the bare drawing.
#include "platform/report/data/ReportData.h"
#include "platform/report/data/TableDataSource.h"
#include "platform/report/export/PdfExporter.h"
#include "platform/report/render/Renderer.h"
#include "platform/report/storage/TemplateXml.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr double kLimit = 3.0; // "the same order": at most three times the bare drawing

// Sizes are in millimetres: the columns 50 + 80 + 40 + 20 fill the 190 left of an A4 width of 210
// by two margins of 10. drawDirect repeats these positions, heights and titles by hand, so a
// change here has to be made there too, or the two sides no longer draw the same page.
const char* kTemplate = R"(<report font="DejaVu Sans,9">
  <page paper="A4" margins="10">
    <pageHeader height="7"><text h="6" align="right">Северный муниципальный район</text></pageHeader>
    <data height="6">
      <header height="7" repeat="true">
        <text w="50" h="7" frame="all" align="center">Код</text>
        <text x="50" w="80" h="7" frame="all" align="center">Наименование</text>
        <text x="130" w="40" h="7" frame="all" align="center">Сумма</text>
        <text x="170" w="20" h="7" frame="all" align="center">Число</text>
      </header>
      <text w="50" h="6" frame="all">[DataSet."CODE"]</text>
      <text x="50" w="80" h="6" frame="all">[DataSet."NAME"]</text>
      <text x="130" w="40" h="6" frame="all" align="right" format="#,##0.00">[DataSet."AMOUNT"]</text>
      <text x="170" w="20" h="6" frame="all" align="right">[DataSet."N"]</text>
      <footer height="7"><text x="130" w="40" h="7" frame="all" align="right" format="#,##0.00">[SUM(DataSet."AMOUNT")]</text></footer>
    </data>
    <pageFooter height="6"><text h="5" align="center">Страница [Page] из [TotalPages]</text></pageFooter>
  </page>
</report>)";

// The amount is a whole number of ten-thousandths: 1234567 stands for 123.4567.
struct Row
{
    QString code, name;
    qint64 amount;
    int n;
};

// Reads the timer without restarting it, so two calls in a row both count from the same start.
double seconds(QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The same page as the template lays it out, drawn without the engine.
void drawDirect(const std::vector<Row>& rows, const QString& path, const QLocale& locale)
{
    QPdfWriter writer(path);
    writer.setResolution(600);
    // Without margins the coordinates count from the paper's edge, and the 10 mm margin is part of
    // the positions below. The layout is set before the painter starts, so that it holds for the
    // first page.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Declared after the writer, so it is destroyed first and ends the painting while the writer
    // still exists. The file is therefore finished by the time the function returns.
    QPainter p(&writer);
    // Dots per millimetre, about 23.62. The 600 must match the resolution set on the writer.
    const double s = 600 / 25.4;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 0.2 * s));
    // Takes millimetres. The text is inset by 0.5 mm on the left and right and kept to a single
    // line, while the frame is drawn at full size.
    auto cell = [&](double x, double y, double w, double h, const QString& text, int align) {
        const QRectF r(x * s, y * s, w * s, h * s);
        p.drawRect(r);
        p.drawText(r.adjusted(0.5 * s, 0, -0.5 * s, 0), align | Qt::AlignVCenter | Qt::TextSingleLine, text);
    };
    // From the 297 mm height go two margins of 10, the page header, the column titles and the page
    // footer: 257 mm remain, which holds 42 whole rows of 6 mm.
    const int perPage = int((297 - 20 - 7 - 7 - 6) / 6);
    // Rounds up: 10000 rows at 42 a page make 239 pages, the last with 4 rows.
    const int pages = int((rows.size() + perPage - 1) / perPage);
    qint64 total = 0;
    for (int page = 0; page < pages; ++page) {
        // The writer begins with a page already open, so only later pages are asked for.
        if (page > 0)
            writer.newPage();
        p.drawText(QRectF(10 * s, 10 * s, 190 * s, 6 * s), Qt::AlignRight,
                   QStringLiteral("Северный муниципальный район"));
        // The top margin of 10 and the page header of 7.
        double y = 17;
        cell(10, y, 50, 7, QStringLiteral("Код"), Qt::AlignHCenter);
        cell(60, y, 80, 7, QStringLiteral("Наименование"), Qt::AlignHCenter);
        cell(140, y, 40, 7, QStringLiteral("Сумма"), Qt::AlignHCenter);
        cell(180, y, 20, 7, QStringLiteral("Число"), Qt::AlignHCenter);
        y += 7;
        for (int i = page * perPage; i < std::min<int>(int(rows.size()), (page + 1) * perPage); ++i) {
            const Row& r = rows[i];
            // Summed as integers across all pages, so rounding to two decimals happens only when
            // the total is printed on the last page.
            total += r.amount;
            cell(10, y, 50, 6, r.code, Qt::AlignLeft);
            cell(60, y, 80, 6, r.name, Qt::AlignLeft);
            cell(140, y, 40, 6, locale.toString(double(r.amount) / 10000, 'f', 2), Qt::AlignRight);
            cell(180, y, 20, 6, QString::number(r.n), Qt::AlignRight);
            y += 6;
        }
        if (page == pages - 1)
            cell(140, y, 40, 7, locale.toString(double(total) / 10000, 'f', 2), Qt::AlignRight);
        // The footer band starts 16 mm above the paper's edge: its own height of 6 and the bottom
        // margin of 10.
        p.drawText(QRectF(10 * s, (297 - 16) * s, 190 * s, 5 * s), Qt::AlignHCenter,
                   QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication is constructed, which picks the platform plugin. A platform
    // already chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10000;
    const QLocale locale(QLocale::Russian, QLocale::Russia);

    std::vector<Row> rows;
    auto source = std::make_shared<report::TableDataSource>(QStringList{
        QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("N")});
    for (int i = 0; i < count; ++i) {
        // Row 1 gets 1234568 ten-thousandths, shown as 123,46. The code's last part repeats after
        // 10000 rows, the amount's larger term after 997.
        Row r{QStringLiteral("182 1 01 02010 01 %1").arg(i % 10000, 4, 10, QLatin1Char('0')),
              QStringLiteral("Налог на доходы, строка %1").arg(i), 1234567LL * (i % 997) + i, i % 100};
        rows.push_back(r);
        // The engine gets the same row, with the scale -4 placing the decimal point where
        // drawDirect divides by 10000.
        source->addRow({report::Value(r.code), report::Value(r.name), report::Value::number(r.amount, -4),
                        report::Value(r.n)});
    }
    report::ReportData data;
    data.setLocale(locale);
    data.setSource(QStringLiteral("DataSet"), source);
    // Parsed once, outside the timed runs.
    const report::Template t = report::readTemplate(QByteArray(kTemplate));

    QTemporaryDir dir;
    const QString enginePdf = dir.filePath(QStringLiteral("engine.pdf"));
    const QString directPdf = dir.filePath(QStringLiteral("direct.pdf"));
    double bestEngine = 1e9, bestRender = 0, bestDirect = 1e9;
    std::size_t pages = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const report::PreparedReport prepared = report::render(t, data);
        // Time up to the end of rendering. The timer keeps running, so the next reading covers
        // rendering and PDF together.
        const double rendered = seconds(timer);
        report::PdfExporter().write(prepared, enginePdf);
        const double engine = seconds(timer);
        if (engine < bestEngine) {
            bestEngine = engine;
            // Taken from the run with the best total, so that the two printed times belong
            // together, even if another run rendered faster.
            bestRender = rendered;
        }
        pages = prepared.pages.size();
        // Starts again from zero, so the engine's time is not counted in the direct drawing.
        timer.restart();
        drawDirect(rows, directPdf, locale);
        bestDirect = std::min(bestDirect, seconds(timer));
    }
    // Here lower is better: 1.2 s against 0.5 s gives 2.4 and passes, 1.6 s against 0.5 s gives
    // 3.2 and exits with 1.
    const double ratio = bestEngine / bestDirect;
    std::printf("rows: %d, pages: %zu\n", count, pages);
    std::printf("engine (two passes and PDF): %.3f s, of which rendering %.3f s; PDF %lld bytes\n",
                bestEngine, bestRender, static_cast<long long>(QFileInfo(enginePdf).size()));
    std::printf("QPainter straight to PDF:    %.3f s; PDF %lld bytes\n", bestDirect,
                static_cast<long long>(QFileInfo(directPdf).size()));
    std::printf("ratio engine/direct: %.2f (limit %.1f): %s\n", ratio, kLimit,
                ratio <= kLimit ? "ok" : "too slow");
    return ratio <= kLimit ? 0 : 1;
}
