#pragma once

#include "intake/uContentsGrouping.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmGroupContentsBy;
}

// The items a month's contents are to be summed by, chosen in order.
class TfrmGroupContentsBy : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmGroupContentsBy(QWidget* owner);
    ~TfrmGroupContentsBy() override;

    const std::vector<TGroupItem>& chosen() const { return m_choice.chosen(); }

private:
    void actAddGroupExecute();
    void actDeleteGroupExecute();
    void alGroupByUpdate();
    void fill();

    std::unique_ptr<Ui::TfrmGroupContentsBy> ui;
    TGroupChoice m_choice;
};
