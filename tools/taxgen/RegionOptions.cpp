#include "tools/taxgen/RegionOptions.h"

#include "tools/taxgen/RealRegion.h"

#include <limits>

TRegionOptions::TRegionOptions()
    : m_size(QStringLiteral("region-size"), QStringLiteral("Books of the demo region or of a real-size one."),
             QStringLiteral("demo|real"), QStringLiteral("demo")),
      m_contentRows(QStringLiteral("content-rows"),
                    QStringLiteral("Content rows the month aggregates to (real region; replaces --documents)."),
                    QStringLiteral("N")),
      m_database(QStringLiteral("Program folder (key) for --database."))
{
}

void TRegionOptions::addTo(QCommandLineParser& parser) const
{
    parser.addOptions({m_size, m_contentRows});
    m_database.addTo(parser);
}

void TRegionOptions::apply(const QCommandLineParser& parser, taxgen::TOptions& options) const
{
    const QString size = parser.value(m_size);
    if (size != QLatin1String("demo") && size != QLatin1String("real"))
        throw ERunnerUsage(
            QStringLiteral("Неверное значение --region-size \"%1\": ожидается demo или real.").arg(size));
    const bool real = size == QLatin1String("real");
    if (!real) {
        if (parser.isSet(m_contentRows) || m_database.isSet(parser))
            throw ERunnerUsage(QStringLiteral("--content-rows и --database нужны только с --region-size real."));
        return;
    }
    if (parser.isSet(m_contentRows)) {
        if (parser.isSet(QStringLiteral("documents")) || parser.isSet(QStringLiteral("size-mb")))
            throw ERunnerUsage(QStringLiteral("--content-rows заменяет --documents и --size-mb."));
        taxgen::SpreadOverContentRows(options,
                                      IntegerValue(parser, m_contentRows, 1, std::numeric_limits<int>::max()));
    } else {
        options.Book = &taxgen::RealRegionBook();
    }
    if (m_database.isSet(parser)) {
        m_database.check(parser);
        TDbContext ctx;
        m_database.open(parser, ctx);
        RunStep(QStringLiteral("Добавление справочников региона"),
                [&] { taxgen::AddRealRegionBooks(ctx.fibdbVetlan); });
    }
}
