#pragma once

#include <QString>

#include <vector>

class QTreeWidget;
namespace fb {
class DataSet;
}

// A row of a parent-linked table as the tree reads it.
struct TTreeRow
{
    QString id, parent, text;
};

// The shape of the tree over the rows: the roots are the rows with an empty parent, each node's children
// are the rows naming it as parent, in the rows' order; rows that no root leads to (a parent that is
// absent, a cycle) are orphans. Indices are into the rows; each row is placed once.
struct TTreeShape
{
    std::vector<int> roots;
    std::vector<std::vector<int>> children; // per row
    std::vector<int> orphans;               // in the rows' order
};
TTreeShape BuildTreeShape(const std::vector<TTreeRow>& rows);

// The "Не найден родитель" box's text: per orphan its id, a blank, its text and LF CR; over 4800
// characters it is cut there and marked.
QString OrphanRowsMessage(const std::vector<TTreeRow>& rows, const std::vector<int>& orphans);

// Fills the tree with every row of the data set (its own filter aside), each node carrying the row's
// identifier in Qt::UserRole and every node with children expanded; orphans are left out and named in
// one box. Then selects selectId when given. The data set's position is not moved.
void FillTreeFromDataSet(const fb::DataSet& dataSet, const QString& idField, const QString& parentField,
                         const QString& selectId, QTreeWidget& tree, const QString& textField);
// Selects the first node, in the tree's order, that carries the identifier, and scrolls it to the top.
void LocateTreeNode(QTreeWidget& tree, const QString& id);
