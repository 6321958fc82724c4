/*
 * Turns the loose texts of a page into rows, and the rows into paragraphs and tables. textRows()
 * groups texts by their tops; documentBlocks() takes runs of rows with several texts, gets column
 * edges from gridEdges() and finds each text's columns with edgeIndex(). Rows and blocks hold
 * pointers into the page's items, so the page must outlive them and stay unchanged.
 */
#include "platform/report/export/PageGrid.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kSame = 0.5; // mm

} // namespace

std::vector<TextRow> textRows(const PreparedPage& page)
{
    std::vector<const PreparedItem*> texts;
    for (const PreparedItem& it : page.items)
        if (it.kind == PreparedItem::Kind::Text && it.font >= 0)
            texts.push_back(&it);
    std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem* a, const PreparedItem* b) {
        return a->rect.top() < b->rect.top() - kSame ||
               (std::abs(a->rect.top() - b->rect.top()) <= kSame && a->rect.left() < b->rect.left());
    });
    std::vector<TextRow> rows;
    for (const PreparedItem* it : texts) {
        if (rows.empty() || std::abs(it->rect.top() - rows.back().top) > kSame)
            rows.push_back({{}, it->rect.top(), it->rect.bottom()});
        rows.back().items.push_back(it);
        rows.back().bottom = std::max(rows.back().bottom, it->rect.bottom());
    }
    // documentBlocks() relies on this order from left to right, as it hands out columns only
    // rightwards.
    for (TextRow& r : rows)
        std::sort(r.items.begin(), r.items.end(),
                  [](const PreparedItem* a, const PreparedItem* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

std::vector<double> gridEdges(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::vector<double> edges;
    // A value is compared with the last edge kept, not with its neighbour: 10.0, 10.4 and 10.8
    // give the edges 10.0 and 10.8.
    for (double v : values)
        if (edges.empty() || v - edges.back() > kSame)
            edges.push_back(v);
    return edges;
}

int edgeIndex(const std::vector<double>& edges, double value)
{
    int best = 0;
    // On a tie the lower index stays. An empty list gives 0, which is then no valid index.
    for (int i = 1; i < int(edges.size()); ++i)
        if (std::abs(edges[i] - value) < std::abs(edges[best] - value))
            best = i;
    return best;
}

std::vector<DocumentBlock> documentBlocks(const PreparedPage& page)
{
    std::vector<DocumentBlock> blocks;
    const std::vector<TextRow> rows = textRows(page);
    for (std::size_t i = 0; i < rows.size();) {
        // A row is created only with a text to put in it, so front() is valid here.
        if (rows[i].items.size() < 2) {
            DocumentBlock b;
            b.paragraph = rows[i].items.front();
            blocks.push_back(b);
            ++i;
            continue;
        }
        std::size_t end = i;
        std::vector<double> xs;
        // The run ends at the first row with a single text. Row i has already passed the test, so
        // end moves beyond i and the outer loop advances.
        while (end < rows.size() && rows[end].items.size() >= 2) {
            for (const PreparedItem* it : rows[end].items) {
                xs.push_back(it->rect.left());
                xs.push_back(it->rect.right());
            }
            ++end;
        }
        DocumentBlock table;
        table.edges = gridEdges(xs);
        for (std::size_t r = i; r < end; ++r) {
            std::vector<DocumentCell> cells;
            int next = 0;
            for (const PreparedItem* it : rows[r].items) {
                // Column k lies between edges k and k + 1, hence the - 1 for the last column. With
                // edges 10, 50 and 90, a text from 50 to 90 gets column 1 and one from 10 to 90
                // gets columns 0 to 1. The max calls keep cells from sharing a column and give a
                // very narrow text at least one.
                const int first = std::max(next, edgeIndex(table.edges, it->rect.left()));
                const int last = std::max(first, edgeIndex(table.edges, it->rect.right()) - 1);
                if (first >= int(table.edges.size()) - 1)
                    break; // overlapping texts: the later ones have no column left
                cells.push_back({it, first, std::min(last, int(table.edges.size()) - 2)});
                next = cells.back().lastColumn + 1;
            }
            table.rows.push_back(std::move(cells));
            table.rowHeights.push_back(rows[r].bottom - rows[r].top);
        }
        blocks.push_back(std::move(table));
        i = end;
    }
    return blocks;
}

QString joinedText(const PreparedItem& text)
{
    return text.lines.join(QLatin1Char(' '));
}

} // namespace report
