#pragma once

#include "platform/fb/Value.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TfrmSelectRecord;
}
namespace fb {
class DataSet;
}
namespace grid {
class DbLookupCombo;
}
class QLabel;

// What a selection dialog asks for and how its drop-down shows the rows.
struct TSelectLayout
{
    QString caption, label, comboName;
    QString keyField, listFields; // "CODE;NAME"
    QStringList titles;
    bool autoFitColumns = true;
};

// The small fixed dialog that asks for one row of a book or one resource: a label, a lookup over the
// rows through a view of its own, "Выбрать" and "Отмена". "Выбрать" is enabled only while a row is chosen,
// so an accepted dialog always has one.
class TfrmSelectRecord : public QDialog
{
    Q_OBJECT
public:
    ~TfrmSelectRecord() override;

    QLabel* label() const;
    grid::DbLookupCombo* combo() const;
    // A field of the chosen row; null when none is chosen.
    fb::Value chosen(const QString& field) const;
    // The chosen row's key as text; empty when none is chosen.
    QString chosenKey() const;
    // The text the combo shows for the chosen row (its first list field); empty when none is chosen.
    QString chosenText() const;

protected:
    TfrmSelectRecord(QWidget* parent, const TSelectLayout& layout);
    // Not owned; it outlives the dialog or is a member of it.
    void setRows(fb::DataSet& rows);

private:
    void updateButtons();

    std::unique_ptr<Ui::TfrmSelectRecord> ui;
};
