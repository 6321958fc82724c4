#pragma once

#include "refbooks/ufrmNhiBook.h"

// The percents of allocation to budgets over the shared percents data set, with their card and the bulk
// copy of one set of shares to many КБК and territories.
class TfrmPercentList : public TfrmNhiBook
{
    Q_OBJECT
public:
    // percents, kbk, oktmo: the shared books (not owned; they outlive the window).
    TfrmPercentList(TDbContext& ctx, fb::DataSet& percents, fb::DataSet& kbk, fb::DataSet& oktmo,
                    QWidget* parent = nullptr);

    // Shows only the percents of that КБК; the filter is this window's, another list over the same rows
    // shows them all.
    void ShowKbkOnly(const fb::Value& kbkId);

private:
    void actAddPercentsExecute();
};
