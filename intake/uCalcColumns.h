#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// A calculated column of the resources viewer: its name is the grid field, the title's head and the key
// in Contents.ini; its expression is kept as the user typed it.
struct TCalcColumn
{
    QString name;
    QString expression;
};

// The SQL of a calculated expression, generated from its parse tree; none when the text is not one.
// The language: numbers (a "," inside one is its decimal point), the 40 indicator codes bare (an empty
// amount counts as 0) or as C<code> / c<code> (an empty amount makes the value empty), + - * /, a unary
// sign and parentheses. A zero divisor gives an empty value; division is decimal.
std::optional<QString> CalcExpressionSql(QStringView expression);

// Why a name cannot be a new calculated column's, or empty when it can: it must be non-empty, hold no
// character that would split its Contents.ini line or section, and differ (case aside) from every name
// in taken (the other calculated columns and the contents fields).
QString CalcColumnNameError(const QString& name, const QStringList& taken);

// "name=expression" lines of Contents.ini and of the viewer's list.
std::optional<TCalcColumn> ParseCalcColumnLine(const QString& line);
QString CalcColumnLine(const TCalcColumn& column);
// The grid title: "name (expression)".
QString CalcColumnTitle(const TCalcColumn& column);

struct TCalcColumnsRead
{
    std::vector<TCalcColumn> columns; // the usable lines, in order
    QStringList refused;              // the lines that are not a valid column, or repeat a name
};
// The lines of the list split into the columns the viewer shows and those it cannot; fields are the
// contents fields a name must not repeat.
TCalcColumnsRead ReadCalcColumnLines(const QStringList& lines, const QStringList& fields);

// The contents select with the columns' values in front of its own fields. Throws EVetlan when the
// select does not begin with SELECT.
QString CalcColumnsSelect(const QString& contentsSelect, const std::vector<TCalcColumn>& columns);
// The test select of a new column over the contents table.
QString CalcColumnTestSelect(const TCalcColumn& column);
