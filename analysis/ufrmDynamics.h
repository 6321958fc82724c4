#pragma once

#include "analysis/uDynamics.h"
#include "analysis/uFilterPanel.h"
#include "core/uMenuTable.h"
#include "core/ufrmGrid.h"

#include <QColor>

#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class TVetlanState;

// The dynamics of one indicator over one year: per territory the amount of every month, each quarter
// and the year, narrowed by КБК, territory, category, status and ОКВЭД. The list stays empty until
// "Показать"; a filter changed later only raises the balloon until the list is shown again.
class TfrmDynamics : public TfrmGrid
{
    Q_OBJECT
public:
    TfrmDynamics(TDbContext& ctx, QWidget* parent);
    ~TfrmDynamics() override;

    void alGridUpdate() override;
    void SetFRVariables() override;
    // The report variables of the filters, after the list's own: (name, quoted text).
    std::vector<std::pair<QString, QString>> DynamicsVariables() const;
    // The filters as the boxes hold them.
    TDynamicsFilters Filters() const;
    void actShowExecute();
    // The tint of a column by the lower level of its title, which stays the period's whatever name the
    // indicator's level takes: the quarters light yellow, the year light green; else none (invalid).
    static QColor ColumnTint(const QString& caption);

    TFilterBox cbbKBK, cbbOKTMO, cbbCategory, cbbStatus, cbbOKVED, cbbColumn;
    QLineEdit* edtYear = nullptr;
    QWidget* pnlCommon = nullptr;
    QPushButton *btnDetailed = nullptr, *btnShow = nullptr;
    QAction* actShow = nullptr;

protected:
    void actRefreshExecute() override;

private:
    void buildPanel();
    void btnDetailedClick();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<std::unique_ptr<fb::DataSet>> m_books;
    TChangeBalloon m_balloon;
    std::vector<QWidget*> m_details; // the filters' rows of the panel
};

// The main menu's entry of the dynamics.
TMenuRows DynamicsMenuRows(TVetlanState& state);
