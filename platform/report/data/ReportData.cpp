/*
 * Holds the named sources and variables that a report is run with. Both are searched linearly
 * without regard to case and keep the order of insertion. addCategory() sets a current category
 * that setVariable() gives to new variables, so the order of these calls matters.
 */
#include "platform/report/data/ReportData.h"

namespace report {

ReportData::ReportData() : m_locale(QLocale::system()) {}

void ReportData::setSource(const QString& name, std::shared_ptr<DataSource> source)
{
    for (Named& n : m_sources) {
        if (n.name.compare(name, Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the source's position in sourceNames().
            n.source = std::move(source);
            return;
        }
    }
    m_sources.push_back({name, std::move(source)});
}

// The pointer is borrowed and ends with the last shared owner, for instance when setSource()
// replaces it. Null when the name is unknown.
DataSource* ReportData::source(const QString& name) const
{
    for (const Named& n : m_sources)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return n.source.get();
    return nullptr;
}

QStringList ReportData::sourceNames() const
{
    QStringList names;
    for (const Named& n : m_sources)
        names << n.name;
    return names;
}

void ReportData::clearVariables()
{
    m_variables.clear();
    m_categories.clear();
    // Forgets the current category too, so variables added next do not land in one that is no
    // longer listed.
    m_category.clear();
}

void ReportData::addCategory(const QString& name)
{
    // Set even for a known name, which makes it current again; an empty name leaves later
    // variables without a category.
    m_category = name;
    if (!name.isEmpty() && !m_categories.contains(name))
        m_categories << name;
}

void ReportData::setVariable(const QString& name, const QString& expression)
{
    const int i = variableIndex(name);
    if (i >= 0)
        m_variables[i].expression = expression;
    else
        m_variables.push_back({name, expression, m_category});
}

int ReportData::variableIndex(const QString& name) const
{
    for (int i = 0; i < int(m_variables.size()); ++i)
        if (m_variables[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace report
