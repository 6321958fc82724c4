/*
 * Turns a user's formula over indicator amounts into SQL and puts such columns into a select.
 * TParser builds a tree of TNode or gives null, and generate writes the SQL from that tree, so of
 * the typed formula only digits and a decimal point are carried over. Stored lines pass through
 * ReadCalcColumnLines, which keeps the columns whose name and formula are good; CalcColumnsSelect
 * and CalcColumnTestSelect then translate the formula again and throw when it does not parse.
 */
#include "intake/uCalcColumns.h"

#include "core/EVetlan.h"
#include "intake/uResource.h"
#include "platform/fb/SqlScanner.h"

#include <memory>

namespace {

// Beyond these an expression is no user's formula: the limits keep the parser's recursion and the
// server's statement small.
constexpr qsizetype kMaxLength = 1000;
// Each bracket or sign goes one level down, so 32 nested brackets pass and 33 are refused.
constexpr int kMaxDepth = 32;
// A chain such as 1+1+1 adds no parser depth but makes a tree that leans left, which generate and
// the destructors walk recursively; this count bounds it. A chain of 100 numbers takes 199 nodes.
constexpr int kMaxNodes = 200;
// Numbers stay exact in the amounts' NUMERIC(18, 4) arithmetic.
constexpr qsizetype kMaxIntegerDigits = 12;
constexpr qsizetype kMaxFractionDigits = 6;

// Number, Code and Column are leaves that use text; Negate uses left alone; the other kinds need
// both children.
struct TNode
{
    enum class Kind
    {
        Number,
        Code,   // bare: an empty amount counts as 0
        Column, // C<code>: an empty amount stays empty
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide
    };
    Kind kind;
    QString text; // the number with "." or the code
    std::unique_ptr<TNode> left, right;
};

using TNodePtr = std::unique_ptr<TNode>;

// Recursive descent, one method per precedence level. Null is the single sign of failure and
// passes up through every level to parse. Position and node count are not reset, so one parser
// serves one text.
class TParser
{
public:
    explicit TParser(QStringView text) : m_text(text) {}

    TNodePtr parse()
    {
        if (m_text.size() > kMaxLength)
            return nullptr;
        TNodePtr root = expression(0);
        skipBlanks();
        // Text left over means a refusal: in "1 2" the expression ends after 1 and the position
        // stops short of the end.
        if (!root || m_pos != m_text.size())
            return nullptr;
        return root;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
            ++m_pos;
    }
    bool take(QChar c)
    {
        // Blanks are skipped even when the character does not match. Between tokens this changes
        // nothing, and digitRun skips none, so "C 12345" is refused.
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    TNodePtr make(TNode::Kind kind, QString text = {})
    {
        if (++m_nodes > kMaxNodes)
            return nullptr;
        auto node = std::make_unique<TNode>();
        node->kind = kind;
        node->text = std::move(text);
        return node;
    }
    TNodePtr binary(TNode::Kind kind, TNodePtr left, TNodePtr right)
    {
        // A missing operand, as in "1 +", arrives here as null; the side already parsed is freed
        // with its parameter.
        if (!left || !right)
            return nullptr;
        TNodePtr node = make(kind);
        if (node) {
            node->left = std::move(left);
            node->right = std::move(right);
        }
        return node;
    }

    // The loop folds to the left, so 10 - 3 - 2 becomes (10 - 3) - 2 and gives 5, not 9.
    TNodePtr expression(int depth)
    {
        TNodePtr left = term(depth);
        while (left) {
            if (take(u'+'))
                left = binary(TNode::Kind::Add, std::move(left), term(depth));
            else if (take(u'-'))
                left = binary(TNode::Kind::Subtract, std::move(left), term(depth));
            else
                break;
        }
        return left;
    }
    TNodePtr term(int depth)
    {
        TNodePtr left = unary(depth);
        while (left) {
            if (take(u'*'))
                left = binary(TNode::Kind::Multiply, std::move(left), unary(depth));
            else if (take(u'/'))
                left = binary(TNode::Kind::Divide, std::move(left), unary(depth));
            else
                break;
        }
        return left;
    }
    TNodePtr unary(int depth)
    {
        // Every bracket and sign comes back through here one level deeper, so this one test stops
        // the whole recursion.
        if (depth > kMaxDepth)
            return nullptr;
        if (take(u'+'))
            return unary(depth + 1);
        if (take(u'-')) {
            TNodePtr operand = unary(depth + 1);
            if (!operand)
                return nullptr;
            // The sign binds tighter than * and /: -2 * 3 is read as (-2) * 3.
            TNodePtr node = make(TNode::Kind::Negate);
            if (node)
                node->left = std::move(operand);
            return node;
        }
        return primary(depth);
    }
    TNodePtr primary(int depth)
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return nullptr;
        if (take(u'(')) {
            TNodePtr inner = expression(depth + 1);
            // Brackets make no node; they shape the tree, and operand puts back the ones the SQL
            // needs.
            return inner && take(u')') ? std::move(inner) : nullptr;
        }
        const QChar c = m_text[m_pos];
        if (c == u'C' || c == u'c') {
            ++m_pos;
            const QStringView digits = digitRun();
            if (digits.size() != 5 || !IsIndicatorCode(digits) || !atTokenEnd())
                return nullptr;
            // The text holds the digits without the letter; generate writes the C itself.
            return make(TNode::Kind::Column, digits.toString());
        }
        const QStringView whole = digitRun();
        if (whole.isEmpty() || whole.size() > kMaxIntegerDigits)
            return nullptr;
        QStringView fraction;
        // The separator is taken only before a digit, so in "5." the dot stays and atTokenEnd
        // refuses the number.
        if (m_pos + 1 < m_text.size() && (m_text[m_pos] == u'.' || m_text[m_pos] == u',') &&
            m_text[m_pos + 1].isDigit()) {
            ++m_pos;
            fraction = digitRun();
            if (fraction.size() > kMaxFractionDigits)
                return nullptr;
        }
        if (!atTokenEnd())
            return nullptr;
        // A whole number that is an indicator code means that indicator's amount; to use its plain
        // value the formula must give a fraction, such as .0 after it.
        if (fraction.isEmpty() && IsIndicatorCode(whole))
            return make(TNode::Kind::Code, whole.toString());
        QString number = whole.toString();
        // A decimal comma becomes a point here: 1,5 is stored as 1.5.
        if (!fraction.isEmpty())
            number += QLatin1Char('.') + fraction.toString();
        return make(TNode::Kind::Number, number);
    }
    QStringView digitRun()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9')
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }
    // A number or column runs into no letter, digit or second decimal point.
    bool atTokenEnd() const
    {
        if (m_pos >= m_text.size())
            return true;
        const QChar c = m_text[m_pos];
        return !(c.isLetterOrNumber() || c == u'.' || c == u',' || c == u'_');
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_nodes = 0;
};

// Precedence of what a node generates: a child of lower precedence is put in parentheses.
int precedence(const TNode& node)
{
    switch (node.kind) {
    case TNode::Kind::Add:
    case TNode::Kind::Subtract:
        return 1;
    case TNode::Kind::Multiply:
    case TNode::Kind::Divide:
        return 2;
    case TNode::Kind::Negate:
        return 0; // always enclosed as an operand: "a - -b" must never become a comment
    default:
        return 3;
    }
}

QString generate(const TNode& node);

// An equal precedence on the right keeps its brackets: 9 - (4 - 1) stays as it is, while (9 - 4) -
// 1 is written 9 - 4 - 1.
QString operand(const TNode& child, int parent, bool right)
{
    const int p = precedence(child);
    const QString sql = generate(child);
    return p < parent || (right && p == parent) ? QLatin1Char('(') + sql + QLatin1Char(')') : sql;
}

QString generate(const TNode& node)
{
    switch (node.kind) {
    case TNode::Kind::Number:
        return node.text;
    case TNode::Kind::Code:
        return QStringLiteral("COALESCE(C") + node.text + QStringLiteral(", 0)");
    case TNode::Kind::Column:
        return QLatin1Char('C') + node.text;
    case TNode::Kind::Negate:
        // Parent precedence 3 encloses everything but a leaf: -(1 + 2) keeps its brackets, -5 gets
        // none.
        return QLatin1Char('-') + operand(*node.left, 3, false);
    // Both sides stand inside the brackets of CAST and NULLIF, so they need no operand call: 7 / 2
    // gives CAST(7 AS NUMERIC(18, 4)) / NULLIF(2, 0).
    case TNode::Kind::Divide:
        // Decimal division, never the integer division of two integers; a zero divisor empties the cell.
        return QStringLiteral("CAST(") + generate(*node.left) + QStringLiteral(" AS NUMERIC(18, 4)) / NULLIF(") +
               generate(*node.right) + QStringLiteral(", 0)");
    default:
        break;
    }
    const QString op = node.kind == TNode::Kind::Add        ? QStringLiteral(" + ")
                       : node.kind == TNode::Kind::Subtract ? QStringLiteral(" - ")
                                                            : QStringLiteral(" * ");
    const int p = precedence(node);
    return operand(*node.left, p, false) + op + operand(*node.right, p, true);
}

// A quote inside the name is doubled, else it would end the SQL identifier early.
QString quotedName(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

std::optional<QString> CalcExpressionSql(QStringView expression)
{
    const TNodePtr root = TParser(expression).parse();
    if (!root)
        return std::nullopt;
    return generate(*root);
}

QString CalcColumnNameError(const QString& name, const QStringList& taken)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Не задано название поля.");
    // "=" must stay out because ParseCalcColumnLine cuts a stored line at the first one: a name
    // "a=b" would come back as "a".
    for (const QChar c : trimmed)
        if (c == u'"' || c == u'=' || c == u'[' || c == u']' || c.category() == QChar::Other_Control)
            return QStringLiteral("Название поля не может содержать символы \", =, [ и ].");
    if (taken.contains(trimmed, Qt::CaseInsensitive))
        return QStringLiteral("Поле с названием \"") + trimmed + QStringLiteral("\" уже есть.");
    return {};
}

std::optional<TCalcColumn> ParseCalcColumnLine(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Refuses a line with no "=" or with nothing before it; a name of blanks gets through as empty
    // and is left to CalcColumnNameError.
    if (eq <= 0)
        return std::nullopt;
    return TCalcColumn{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
}

QString CalcColumnLine(const TCalcColumn& column)
{
    return column.name + QLatin1Char('=') + column.expression;
}

QString CalcColumnTitle(const TCalcColumn& column)
{
    return column.name + QStringLiteral(" (") + column.expression + QLatin1Char(')');
}

TCalcColumnsRead ReadCalcColumnLines(const QStringList& lines, const QStringList& fields)
{
    TCalcColumnsRead read;
    QStringList taken = fields;
    for (const QString& line : lines) {
        const std::optional<TCalcColumn> column = ParseCalcColumnLine(line);
        if (!column || !CalcColumnNameError(column->name, taken).isEmpty() ||
            !CalcExpressionSql(column->expression)) {
            read.refused << line;
            continue;
        }
        // The name is taken only once its line is accepted, so of two good lines with one name the
        // first wins, and a refused line blocks no later one.
        taken << column->name;
        read.columns.push_back(*column);
    }
    return read;
}

// The new items go straight after SELECT, each with its own comma, so the select's list must
// follow that word directly. With column Half = 1 / 2, SELECT ID FROM T becomes SELECT CAST(1 AS
// NUMERIC(18, 4)) / NULLIF(2, 0) as "Half", ID FROM T.
QString CalcColumnsSelect(const QString& contentsSelect, const std::vector<TCalcColumn>& columns)
{
    qsizetype after = -1;
    for (const fb::SqlToken& token : fb::SqlScanner::scan(contentsSelect)) {
        if (token.isTrivia())
            continue;
        if (token.kind == fb::SqlToken::Kind::Word &&
            QStringView(contentsSelect).sliced(token.start, token.length).compare(u"SELECT", Qt::CaseInsensitive) ==
                0)
            after = token.end();
        // Only the first token that is not trivia counts; a statement opening with another word
        // leaves after at -1 and throws.
        break;
    }
    if (after < 0)
        throw EVetlan(QStringLiteral("Запрос содержимого ресурса не начинается со SELECT"));
    QString items;
    for (const TCalcColumn& column : columns) {
        const std::optional<QString> sql = CalcExpressionSql(column.expression);
        if (!sql)
            throw EVetlan(QStringLiteral("Некорректное вычисляемое выражение: ") + column.expression);
        items += QLatin1Char(' ') + *sql + QStringLiteral(" as ") + quotedName(column.name) + QLatin1Char(',');
    }
    return contentsSelect.left(after) + items + contentsSelect.mid(after);
}

// One row is enough for a trial: the server must resolve the whole expression first, so a column
// that CONTENTS_TBL lacks fails there.
QString CalcColumnTestSelect(const TCalcColumn& column)
{
    const std::optional<QString> sql = CalcExpressionSql(column.expression);
    if (!sql)
        throw EVetlan(QStringLiteral("Некорректное вычисляемое выражение: ") + column.expression);
    return QStringLiteral("SELECT FIRST 1 ") + *sql + QStringLiteral(" as ") + quotedName(column.name) +
           QStringLiteral(" FROM CONTENTS_TBL");
}
