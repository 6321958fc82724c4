#pragma once

#include "platform/report/data/Value.h"

#include <QString>

#include <memory>
#include <vector>

// Expressions of templates: what stands in [brackets] in a text, a group's condition, a
// variable's value. Literals ('text' with '' for a quote, 12.50), a data set's field
// (DataSet."FIELD" or DataSet.FIELD), a variable or a system value by name (names may hold
// blanks and any letters: Наименование МО), "quoted names", + - * / div mod, = <> < > <= >=,
// and or not, and functions: SUM, COUNT, AVG, MIN, MAX (totals), IIF, UPPER, LOWER, TRIM.
namespace report {

enum class SystemValue
{
    Page,
    TotalPages,
    Date,
    Time,
    Line,      // the row number in the data band being printed
    ReportName // the report's title: its file's name without the extension
};

enum class Aggregate
{
    Sum,
    Count,
    Avg,
    Min,
    Max
};

struct Node
{
    enum class Kind
    {
        Literal,
        Field,
        Name, // a variable, a system value or a band name, settled when the report is compiled
        Call,
        Unary,
        Binary
    };
    Kind kind = Kind::Literal;
    Value literal;
    QString name;  // data set, variable or function as written
    QString field; // Field
    QString op;    // Unary, Binary: the operator in lower case; Call: the function in upper case
    std::vector<std::unique_ptr<Node>> args;
    int position = 0; // in the expression's text

    // Settled by the renderer.
    enum class Binding
    {
        None,
        Field,
        Variable,
        System,
        Aggregate
    };
    Binding binding = Binding::None;
    int index = -1, column = -1; // source and column, variable, or aggregate slot
    SystemValue system = SystemValue::Page;
    Aggregate aggregate = Aggregate::Sum;
};

// A fault in an expression's text: what and where (a position in that text).
struct ExpressionError
{
    QString message;
    int position = 0;
};

// Parses; throws ExpressionError. An empty or blank text gives no node (an empty value).
std::unique_ptr<Node> parseExpression(const QString& text);

// What evaluation asks of the renderer for the bound names.
class EvalContext
{
public:
    virtual ~EvalContext() = default;
    virtual Value field(const Node& node) = 0;
    virtual Value variable(const Node& node) = 0;
    virtual Value system(SystemValue value) = 0;
    virtual Value aggregate(const Node& node) = 0;
};

// Evaluates a bound expression; throws ExpressionError (for example a text minus a number).
// A null node is an empty value. A null operand counts as 0 in arithmetic and as an empty
// text in a concatenation; a division by zero gives null.
Value evaluate(const Node* node, EvalContext& context);

bool isAggregateName(const QString& upperName, Aggregate* which = nullptr);
bool systemValueByName(const QString& name, SystemValue* which);

} // namespace report
