#include "core/uCommonProcs_Tree.h"

#include "core/uCommonProcs_Dialogs.h"
#include "platform/fb/DataSet.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

constexpr qsizetype kMessageLimit = 4800;
const QString kLineEnd = QStringLiteral("\n\r");

} // namespace

TTreeShape BuildTreeShape(const std::vector<TTreeRow>& rows)
{
    const int n = static_cast<int>(rows.size());
    TTreeShape shape;
    shape.children.resize(n);
    QHash<QString, std::vector<int>> byParent;
    for (int i = 0; i < n; ++i)
        byParent[rows[i].parent].push_back(i);

    std::vector<char> placed(n, 0);
    // Each parent key hands out its rows once, in the rows' order: a row is placed at most once, and rows
    // that only a cycle leads to are never reached.
    auto take = [&](const QString& key) {
        std::vector<int> taken;
        auto it = byParent.find(key);
        if (it != byParent.end()) {
            taken = std::move(it.value());
            byParent.erase(it);
        }
        return taken;
    };
    std::vector<int> stack;
    for (int root : take(QString())) {
        shape.roots.push_back(root);
        placed[root] = 1;
        stack.push_back(root);
    }
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        for (int child : take(rows[node].id)) {
            if (placed[child])
                continue;
            placed[child] = 1;
            shape.children[node].push_back(child);
            stack.push_back(child);
        }
    }
    for (int i = 0; i < n; ++i)
        if (!placed[i])
            shape.orphans.push_back(i);
    return shape;
}

QString OrphanRowsMessage(const std::vector<TTreeRow>& rows, const std::vector<int>& orphans)
{
    QString text;
    for (int i : orphans)
        text += rows[i].id + QLatin1Char(' ') + rows[i].text + kLineEnd;
    if (text.size() > kMessageLimit) {
        // The first "c" of the second word is the Latin letter, as the message has always read.
        text = text.left(kMessageLimit) + kLineEnd + QString(300, QLatin1Char('.')) + kLineEnd +
               QStringLiteral("Длина cтроки сообщения больше 4800");
    }
    return text;
}

void FillTreeFromDataSet(const fb::DataSet& dataSet, const QString& idField, const QString& parentField,
                         const QString& selectId, QTreeWidget& tree, const QString& textField)
{
    const int idIndex = dataSet.fieldIndex(idField);
    const int parentIndex = dataSet.fieldIndex(parentField);
    const int textIndex = dataSet.fieldIndex(textField);
    std::vector<TTreeRow> rows;
    if (dataSet.isActive() && idIndex >= 0 && parentIndex >= 0 && textIndex >= 0) {
        rows.reserve(dataSet.totalRowCount());
        for (int r = 0; r < dataSet.totalRowCount(); ++r)
            rows.push_back({dataSet.rowValue(r, idIndex).toString(),
                            dataSet.rowValue(r, parentIndex).toString(),
                            dataSet.rowValue(r, textIndex).toString()});
    }
    const TTreeShape shape = BuildTreeShape(rows);

    tree.setUpdatesEnabled(false);
    tree.clear();
    std::vector<QTreeWidgetItem*> items(rows.size(), nullptr);
    auto makeItem = [&](int row, QTreeWidgetItem* parent) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, rows[row].text);
        item->setData(0, Qt::UserRole, rows[row].id);
        items[row] = item;
        return item;
    };
    std::vector<int> pending;
    for (int root : shape.roots) {
        makeItem(root, nullptr);
        pending.push_back(root);
    }
    while (!pending.empty()) {
        const int row = pending.back();
        pending.pop_back();
        for (int child : shape.children[row]) {
            makeItem(child, items[row]);
            pending.push_back(child);
        }
        if (!shape.children[row].empty())
            items[row]->setExpanded(true);
    }
    tree.setUpdatesEnabled(true);

    if (!shape.orphans.empty())
        ShowMessageBox(OrphanRowsMessage(rows, shape.orphans), QStringLiteral("Не найден родитель"));
    if (!selectId.isEmpty())
        LocateTreeNode(tree, selectId);
}

void LocateTreeNode(QTreeWidget& tree, const QString& id)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == id) {
            tree.setCurrentItem(*it);
            tree.scrollToItem(*it, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}
