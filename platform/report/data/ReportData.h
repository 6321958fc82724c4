#pragma once

#include "platform/report/data/DataSource.h"
#include "platform/report/model/Template.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace report {

// What a report is run with: its data sources by name and its variables. A variable's value
// is an expression, as the callers give it: a quoted text 'like this', a number, a field.
class ReportData
{
public:
    ReportData();

    // Replaces a source of the same name (names compare without regard to case).
    void setSource(const QString& name, std::shared_ptr<DataSource> source);
    DataSource* source(const QString& name) const;
    QStringList sourceNames() const; // in the order they were given

    void clearVariables();
    // Later variables go into this category until the next one.
    void addCategory(const QString& name);
    // Replaces a variable of the same name, which keeps its place and category.
    void setVariable(const QString& name, const QString& expression);
    const std::vector<Variable>& variables() const { return m_variables; }
    QStringList categories() const { return m_categories; }
    int variableIndex(const QString& name) const; // case-insensitive; -1 when absent

    // Numbers and dates are shown in this locale; the system's by default.
    void setLocale(const QLocale& locale) { m_locale = locale; }
    const QLocale& locale() const { return m_locale; }

private:
    struct Named
    {
        QString name;
        std::shared_ptr<DataSource> source;
    };
    std::vector<Named> m_sources;
    std::vector<Variable> m_variables;
    QStringList m_categories;
    QString m_category;
    QLocale m_locale;
};

} // namespace report
