#pragma once

#include "core/uCommonProcs_GridTools.h"

#include <QDialog>

#include <memory>
#include <vector>

namespace Ui {
class TfrmConditionFilter;
}
class QLineEdit;
class QRadioButton;
class QWidget;

// A field the condition dialog offers: a grid column's title and its field.
struct TConditionField
{
    QString caption;
    QString fieldName;
    bool isText = false; // of the plain string kind
    int chars = 0;       // the most characters it holds (string fields)
    QString currentValue;
};

// "Фильтр по условию": a field and one condition on it.
class TfrmConditionFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConditionFilter(QWidget* parent = nullptr);
    ~TfrmConditionFilter() override;

    void SetFields(std::vector<TConditionField> fields, int selected);
    // The chosen field; null when none is.
    const TConditionField* Field() const;
    TConditionKind Kind() const;
    TConditionInput Input() const;
    bool ApplyEnabled() const;

    // The chosen radio button's edits enabled, the others not; the focus in its first edit.
    void EnableEdits();
    // "Применить" follows what is typed.
    void SetModified();

private:
    struct Choice
    {
        QRadioButton* radio;
        TConditionKind kind;
        std::vector<QWidget*> edits;
    };

    std::unique_ptr<Ui::TfrmConditionFilter> ui;
    std::vector<TConditionField> m_fields;
    std::vector<Choice> m_choices;
};
