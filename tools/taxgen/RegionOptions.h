#pragma once

#include "tools/RunnerDatabase.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

// The generator's choice of region: the demo's books, or a region of real size whose books it adds to a
// database and whose month it spreads over a number of content rows.
class TRegionOptions
{
public:
    TRegionOptions();

    void addTo(QCommandLineParser& parser) const;
    // Sets the month's books and keys; with --database, adds the region's books to it first.
    void apply(const QCommandLineParser& parser, taxgen::TOptions& options) const;

private:
    QCommandLineOption m_size, m_contentRows;
    TRunnerDatabase m_database;
};
