#pragma once

#include "core/uDbContext.h"
#include "core/ufrmGrid.h"
#include "intake/uResourcesView.h"

#include <QStringList>

#include <optional>
#include <vector>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The loaded months by year and the contents of the chosen one, with the indicator titles. The loaded
// amounts are only looked at here: no row of the contents is added, edited or deleted; a whole month
// is deleted through its resource.
class TfrmResources : public TfrmGrid
{
    Q_OBJECT
public:
    explicit TfrmResources(TDbContext& ctx, QWidget* parent = nullptr);

    QTreeWidget* tvResources() const { return m_tree; }
    // The resource whose contents are on screen, if any.
    const std::optional<TResource>& shownResource() const { return m_shown; }
    void FillResourceTree();
    void alGridUpdate() override;
    void SetFRVariables() override;
    // The viewer's calculated columns in the grid and in the select of the month shown.
    void ApplyCalcColumns();
    const QStringList& calcColumnList() const { return CalcColumnList; }
    bool grouped() const { return m_grouped; }

protected:
    void actRefreshExecute() override;
    void actDeleteExecute() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tvResourcesChange();
    void openContents(const TResource& resource);
    // The tree read again, on the node that was chosen while it is there; a month gone leaves the screen.
    void refillResourceTree();
    const TResource* selectedResource() const;
    void actAddCalcColumnExecute();
    void actGroupByExecute();
    // Back to the month's own rows: the sum list off, no footers, the columns as before the grouping;
    // reopen false when another month is about to open instead.
    void ungroup(bool reopen);
    // The contents opened on the select with the month shown as its RES_ID.
    void openContentsSelect(const QString& sql);

    QTreeWidget* m_tree = nullptr;
    QMenu* pmResource = nullptr;
    QAction* actShowLoadedProtocol = nullptr;
    QAction* actAddCalcColumn = nullptr;
    QAction* actGroupBy = nullptr;
    QString UngroupedSql;
    bool m_grouped = false;
    std::vector<bool> m_visibleUngrouped; // per grid column
    std::vector<TResource> m_resources; // the months of the tree, by the index each node carries
    std::optional<TResource> m_shown;
    QString m_contentsSql; // the month's select as its named query gives it, without calculated columns
    QStringList CalcColumnList;
    QString m_iniPath;
    bool m_fitted = false;
    std::optional<TChangeNotice::Subscription> m_resourcesWatch;
};
