#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <vector>

// How the exports to cells and to text documents read a prepared page: its texts in rows (those
// whose tops meet), and the edges that cut them into a grid of columns.
namespace report {

struct TextRow
{
    std::vector<const PreparedItem*> items; // left to right
    double top = 0, bottom = 0;             // mm
};

// The page's texts, top to bottom, a row for the texts whose tops lie within half a millimetre.
std::vector<TextRow> textRows(const PreparedPage& page);

// Sorted edges, those closer than half a millimetre taken as one.
std::vector<double> gridEdges(std::vector<double> values);
// The index of the edge nearest to the value.
int edgeIndex(const std::vector<double>& edges, double value);

// A page as a text document has it: paragraphs for texts that stand alone on their row, and
// tables for runs of rows of several texts side by side, cut into columns at the texts' edges.
struct DocumentCell
{
    const PreparedItem* text = nullptr;
    int firstColumn = 0, lastColumn = 0;
};
struct DocumentBlock
{
    const PreparedItem* paragraph = nullptr; // else a table:
    std::vector<double> edges;               // mm, columns between them
    std::vector<std::vector<DocumentCell>> rows;
    std::vector<double> rowHeights; // mm
};
std::vector<DocumentBlock> documentBlocks(const PreparedPage& page);

// A text's content as one paragraph: the lines the renderer broke it into, joined again.
QString joinedText(const PreparedItem& text);

} // namespace report
