#pragma once

#include "tools/taxgen/TaxMonthGenerator.h"

#include <cstdint>

namespace fb {
class Database;
}

// A region of real size for the benchmarks: the demo region's books grown to what a region's books hold
// (some 600 territories in districts, city districts and settlements, 300 КБК, 2 000 ОКВЭД codes over
// every section, the demo's categories and statuses), and months spread over its keys.
namespace taxgen {

// The demo's codes first, then the region's own. The same in every run: the files of any seed load into
// a database the books were added to once.
const TDemoBook& RealRegionBook();

// Adds the codes of the region's books that the database lacks (a demo database has the demo's), in one
// transaction.
void AddRealRegionBooks(fb::Database& db);

// Spreads the month's documents over the region's keys so that it aggregates to so many content rows at
// a grouping length of 4 or more: one document for each taxpayer profile (ОКВЭД, category, status,
// territory, drawn without repeats from the options' seed as it is now) with one to three КБК of its own. Sets the options'
// books, keys and number of documents. Throws when the region has fewer keys.
void SpreadOverContentRows(TOptions& options, std::int64_t contentRows);

} // namespace taxgen
