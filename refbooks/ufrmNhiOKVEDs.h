#pragma once

#include "refbooks/ufrmNhiBook.h"

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The ОКВЭД book: its list or its tree, as DB.ini [APP] OKVED_VIEW chose ("TREE" unless "LIST"). The
// tree and the grid share the current row; the tree is built again after each change that may move or
// rename a node.
class TfrmNhiOKVEDs : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiOKVEDs(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);

    QTreeWidget* tvOKVED;
    bool treeShown() const;

protected:
    void actRefreshExecute() override;
    void actAddNewExecute() override;
    void actEditExecute() override;
    void actDeleteExecute() override;
    // The find of this book runs modally and comes back to the tree it left.
    void actFindExecute() override;

private:
    void actTreeViewExecute();
    void actListViewExecute();
    void ActTreeFullExpandExecute();
    void ActTreeFullCollapseExecute();
    void tvOKVEDChange(QTreeWidgetItem* current);
    void showTree();
    void showList();
    void writeView(const QString& view);
    void FillTree();
    QString currentValue(const char* field) const;
    void guardedStep(void (TfrmNhiOKVEDs::*step)());

    QStackedWidget* m_views;
    QAction* actTreeView;
    QAction* actListView;
    bool m_filling = false;
};
