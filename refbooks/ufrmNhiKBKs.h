#pragma once

#include "refbooks/ufrmNhiBook.h"

#include <functional>

class QAction;

class TfrmNhiKBKs : public TfrmNhiBook
{
    Q_OBJECT
public:
    TfrmNhiKBKs(TDbContext& ctx, fb::DataSet& dataSet, QWidget* parent = nullptr);

    // Opens the percents of a code (by its ID); until it is given, "Проценты" stays disabled.
    void SetPercentsOpener(std::function<void(const fb::Value& kbkId)> open);
    void alGridUpdate() override;

protected:
    void actRefreshExecute() override;

private:
    void actPercentsExecute();

    QAction* actPercents = nullptr;
    std::function<void(const fb::Value&)> m_openPercents;
};
