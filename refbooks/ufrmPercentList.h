#pragma once

#include "refbooks/ufrmNhiBook.h"

class TVetlanState;

// The percents of allocation to budgets over the shared percents data set, with their card and the bulk
// copy of one set of shares to many КБК and territories.
class TfrmPercentList : public TfrmNhiBook
{
    Q_OBJECT
public:
    // Over the state's shared percents, КБК and ОКТМО books.
    explicit TfrmPercentList(TVetlanState& state, QWidget* parent = nullptr);

    // Shows only the percents of that КБК; the filter is this window's, another list over the same rows
    // shows them all.
    void ShowKbkOnly(const fb::Value& kbkId);

private:
    void actAddPercentsExecute();
};
