/*
 * Parses report expressions into a tree and computes their values. Lexer cuts the text into tokens
 * on demand; Parser looks one token ahead and has a method for each level of precedence, from or
 * down to single values, each calling the next tighter one. The parser does not bind names:
 * between parseExpression() and evaluate() the binding of names, fields and aggregate calls must
 * be set in the tree. evaluate() then walks the tree and asks EvalContext for whatever depends on
 * data. Errors found in either stage are thrown as ExpressionError with a position in the text.
 */
#include "platform/report/expr/Expression.h"

#include <QStringList>

namespace report {

namespace {

const QStringList& keywords()
{
    static const QStringList words = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not"),
                                      QStringLiteral("div"), QStringLiteral("mod")};
    return words;
}

bool isKeyword(const QString& word)
{
    return keywords().contains(word, Qt::CaseInsensitive);
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// A digit may continue a name but not begin one; a leading digit starts a number.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// One unit of the text. Quoted tokens hold their content without the quotes, keywords are in lower
// case, and a number is kept in number rather than text. position is the index of the token's
// first character and is what error messages point at.
struct Token
{
    enum class Kind
    {
        End,
        Number,
        String,
        Name,
        QuotedName,
        Keyword,
        Symbol
    };
    Kind kind = Kind::End;
    QString text;
    Value number;
    int position = 0;
};

// Hands out one token per call and keeps returning End once the text is used up. It stores a
// reference, so the string must outlive the lexer.
class Lexer
{
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    Token next()
    {
        skipBlanks();
        Token t;
        t.position = m_pos;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos];
        if (c.isDigit())
            return number(t);
        if (c == QLatin1Char('\''))
            return quoted(t, QLatin1Char('\''), Token::Kind::String,
                          QStringLiteral("строка не закрыта кавычкой '"));
        if (c == QLatin1Char('"'))
            return quoted(t, QLatin1Char('"'), Token::Kind::QuotedName,
                          QStringLiteral("имя не закрыто кавычкой \""));
        if (isNameStart(c))
            return name(t);
        // Two-character operators are tried first; otherwise <= would come out as < and then =.
        static const QStringList twoChars = {QStringLiteral("<>"), QStringLiteral("<="),
                                             QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        t.kind = Token::Kind::Symbol;
        if (twoChars.contains(two)) {
            t.text = two;
            m_pos += 2;
            return t;
        }
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            t.text = c;
            ++m_pos;
            return t;
        }
        throw ExpressionError{QStringLiteral("недопустимый знак «%1»").arg(c), m_pos};
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    Token number(Token& t)
    {
        int start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        int fractionDigits = 0;
        // The point belongs to the number only when a digit follows it. In "1." the number ends
        // before the point, which becomes a symbol of its own.
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == QLatin1Char('.') && m_text[m_pos + 1].isDigit()) {
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit()) {
                ++m_pos;
                ++fractionDigits;
            }
        }
        // The digits are read as one integer with a power of ten beside it, so no binary rounding
        // enters: 12.50 gives 1250 with scale -2. A literal that overflows 64 bits or has more
        // than 18 decimals is refused.
        const QString digits = m_text.mid(start, m_pos - start).remove(QLatin1Char('.'));
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        if (!ok || fractionDigits > 18)
            throw ExpressionError{QStringLiteral("слишком длинное число"), start};
        t.kind = Token::Kind::Number;
        t.number = Value::number(value, -fractionDigits);
        return t;
    }

    // Reads up to the closing quote, where a doubled quote stands for one: 'a''b' gives a'b, and
    // '' gives an empty text. When the text ends first, the error points at the opening quote, not
    // at the end.
    Token quoted(Token& t, QChar quote, Token::Kind kind, const QString& unclosed)
    {
        ++m_pos;
        QString text;
        while (true) {
            if (m_pos >= m_text.size())
                throw ExpressionError{unclosed, t.position};
            if (m_text[m_pos] == quote) {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == quote) {
                    text += quote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            text += m_text[m_pos++];
        }
        t.kind = kind;
        t.text = text;
        return t;
    }

    // Words separated by blanks make one name, unless a word is an operator word.
    Token name(Token& t)
    {
        int end = word(m_pos);
        QString first = m_text.mid(m_pos, end - m_pos);
        // Only a first word that is an operator word ends the token at once. It is put in lower
        // case so that the parser can compare AND, And and and exactly.
        if (isKeyword(first)) {
            m_pos = end;
            t.kind = Token::Kind::Keyword;
            t.text = first.toLower();
            return t;
        }
        // Each round looks past the spaces for another word and moves end only when it accepts
        // one, so trailing spaces stay outside the name. "Unit price 2 and x" gives the name "Unit
        // price 2": a later word may start with a digit, and the operator word stops the loop.
        // Only plain spaces join words; a tab ends the name.
        while (true) {
            int p = end;
            while (p < m_text.size() && m_text[p] == QLatin1Char(' '))
                ++p;
            if (p == end || p >= m_text.size() || !isNameChar(m_text[p]))
                break;
            const int wordEnd = word(p);
            if (isKeyword(m_text.mid(p, wordEnd - p)))
                break;
            end = wordEnd;
        }
        t.kind = Token::Kind::Name;
        t.text = m_text.mid(m_pos, end - m_pos);
        m_pos = end;
        return t;
    }

    int word(int from) const
    {
        int p = from;
        while (p < m_text.size() && isNameChar(m_text[p]))
            ++p;
        return p;
    }

    const QString& m_text;
    int m_pos = 0;
};

// The functions the parser accepts, in upper case. A new one also needs its argument count in
// checkArity() and a result in evaluate() or, for an aggregate, an entry in isAggregateName().
const QStringList& functionNames()
{
    static const QStringList names = {
        QStringLiteral("SUM"),   QStringLiteral("COUNT"), QStringLiteral("AVG"),
        QStringLiteral("MIN"),   QStringLiteral("MAX"),   QStringLiteral("IIF"),
        QStringLiteral("UPPER"), QStringLiteral("LOWER"), QStringLiteral("TRIM")};
    return names;
}

class Parser
{
public:
    // Loads the first token, since the parsing methods expect m_token to be the next unread one. A
    // bad first character therefore throws from the constructor.
    explicit Parser(const QString& text) : m_lexer(text) { advance(); }

    // Blank text gives a null tree, which evaluate() turns into a null value. Anything left after
    // a complete expression is an error; without that check "1 2" would quietly mean 1.
    std::unique_ptr<Node> parse()
    {
        if (m_token.kind == Token::Kind::End)
            return nullptr;
        auto node = orExpr();
        if (m_token.kind != Token::Kind::End)
            throw ExpressionError{QStringLiteral("лишнее «%1» после выражения").arg(describe(m_token)),
                                  m_token.position};
        return node;
    }

private:
    void advance() { m_token = m_lexer.next(); }

    bool isSymbol(const char* s) const
    {
        return m_token.kind == Token::Kind::Symbol && m_token.text == QLatin1String(s);
    }
    bool isKeyword(const char* s) const
    {
        return m_token.kind == Token::Kind::Keyword && m_token.text == QLatin1String(s);
    }

    // Shows a token as the user typed it, with its quotes put back, for use in error messages.
    static QString describe(const Token& t)
    {
        switch (t.kind) {
        case Token::Kind::End:
            return QStringLiteral("конец выражения");
        case Token::Kind::Number:
            return t.number.toText();
        case Token::Kind::String:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        case Token::Kind::QuotedName:
            return QLatin1Char('"') + t.text + QLatin1Char('"');
        default:
            return t.text;
        }
    }

    void expect(const char* symbol)
    {
        if (!isSymbol(symbol))
            throw ExpressionError{
                QStringLiteral("ожидалось «%1», а не «%2»").arg(QLatin1String(symbol), describe(m_token)),
                m_token.position};
        advance();
    }

    // Takes ownership of both operands; args[0] is the left one and args[1] the right, the order
    // evaluate() relies on.
    std::unique_ptr<Node> binary(QString op, int position, std::unique_ptr<Node> a, std::unique_ptr<Node> b)
    {
        auto n = std::make_unique<Node>();
        n->kind = Node::Kind::Binary;
        n->op = std::move(op);
        n->position = position;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<Node> orExpr()
    {
        auto left = andExpr();
        while (isKeyword("or")) {
            // The operator's position is saved before advance() replaces the token, so an error at
            // evaluation points at the operator.
            const int pos = m_token.position;
            advance();
            left = binary(QStringLiteral("or"), pos, std::move(left), andExpr());
        }
        return left;
    }

    std::unique_ptr<Node> andExpr()
    {
        auto left = notExpr();
        while (isKeyword("and")) {
            const int pos = m_token.position;
            advance();
            left = binary(QStringLiteral("and"), pos, std::move(left), notExpr());
        }
        return left;
    }

    // Looser than a comparison, so "not a = b" means not (a = b). It calls itself, which allows
    // "not not a". A not directly after a comparison sign needs parentheses.
    std::unique_ptr<Node> notExpr()
    {
        if (isKeyword("not")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Unary;
            n->op = QStringLiteral("not");
            n->position = m_token.position;
            advance();
            n->args.push_back(notExpr());
            return n;
        }
        return comparison();
    }

    // Takes at most one comparison. In "a < b < c" the second sign is left unread, and the caller
    // reports it as unexpected.
    std::unique_ptr<Node> comparison()
    {
        auto left = additive();
        static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                        QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (m_token.kind == Token::Kind::Symbol && ops.contains(m_token.text)) {
            const QString op = m_token.text;
            const int pos = m_token.position;
            advance();
            left = binary(op, pos, std::move(left), additive());
        }
        return left;
    }

    // Wrapping the tree built so far as the left operand makes equal operators group to the left:
    // 10 - 4 - 3 is (10 - 4) - 3 = 3, not 9. The other looping levels do the same.
    std::unique_ptr<Node> additive()
    {
        auto left = multiplicative();
        while (isSymbol("+") || isSymbol("-")) {
            const QString op = m_token.text;
            const int pos = m_token.position;
            advance();
            left = binary(op, pos, std::move(left), multiplicative());
        }
        return left;
    }

    std::unique_ptr<Node> multiplicative()
    {
        auto left = unary();
        // div and mod arrive as keywords, not symbols, but share this level with * and /, so 7 div
        // 2 * 2 is (7 div 2) * 2 = 6.
        while (isSymbol("*") || isSymbol("/") || isKeyword("div") || isKeyword("mod")) {
            const QString op = m_token.text;
            const int pos = m_token.position;
            advance();
            left = binary(op, pos, std::move(left), unary());
        }
        return left;
    }

    // A sign binds tighter than multiplication, so -2 * 3 is (-2) * 3. The call to itself accepts
    // repeated signs such as --2, and 2 * -3 works because multiplicative() takes its right
    // operand from here.
    std::unique_ptr<Node> unary()
    {
        if (isSymbol("-") || isSymbol("+")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Unary;
            n->op = m_token.text;
            n->position = m_token.position;
            advance();
            n->args.push_back(unary());
            return n;
        }
        return primary();
    }

    // Reads a literal, a name, a field, a function call or an expression in parentheses. Any other
    // token, the end of the text included, is reported as a missing value.
    std::unique_ptr<Node> primary()
    {
        auto n = std::make_unique<Node>();
        n->position = m_token.position;
        switch (m_token.kind) {
        case Token::Kind::Number:
            // kind is not set for literals; they keep the one a new Node starts with.
            n->literal = m_token.number;
            advance();
            return n;
        case Token::Kind::String:
            n->literal = m_token.text;
            advance();
            return n;
        case Token::Kind::Name:
        case Token::Kind::QuotedName: {
            const bool quoted = m_token.kind == Token::Kind::QuotedName;
            n->name = m_token.text;
            advance();
            // After a point the next token must be a name, quoted or not. The node keeps the
            // position of the part before the point.
            if (isSymbol(".")) {
                advance();
                if (m_token.kind != Token::Kind::Name && m_token.kind != Token::Kind::QuotedName)
                    throw ExpressionError{QStringLiteral("после «%1.» ожидалось имя поля").arg(n->name),
                                          m_token.position};
                n->kind = Node::Kind::Field;
                n->field = m_token.text;
                advance();
                return n;
            }
            // Only an unquoted name can be a call, so quotes let a field be named like a function.
            // The name is put in upper case, which makes sum(x) and SUM(x) the same to the checks
            // here and in evaluate().
            if (!quoted && isSymbol("(")) {
                n->kind = Node::Kind::Call;
                n->op = n->name.toUpper();
                if (!functionNames().contains(n->op))
                    throw ExpressionError{QStringLiteral("неизвестная функция «%1»").arg(n->name),
                                          n->position};
                advance();
                // An empty argument list is allowed at this point; checkArity() decides whether
                // the function accepts it.
                if (!isSymbol(")")) {
                    n->args.push_back(orExpr());
                    while (isSymbol(",")) {
                        advance();
                        n->args.push_back(orExpr());
                    }
                }
                expect(")");
                checkArity(*n);
                return n;
            }
            n->kind = Node::Kind::Name;
            return n;
        }
        case Token::Kind::Symbol:
            // The inner tree is returned as it is and the node made above is dropped: parentheses
            // shape the tree but leave no node in it.
            if (isSymbol("(")) {
                advance();
                auto inner = orExpr();
                expect(")");
                return inner;
            }
            break;
        default:
            break;
        }
        throw ExpressionError{QStringLiteral("ожидалось значение, а не «%1»").arg(describe(m_token)),
                              m_token.position};
    }

    // Checks the count while parsing, so that evaluate() can index the arguments of IIF, UPPER,
    // LOWER and TRIM directly. COUNT may stand without an argument; SUM, AVG, MIN and MAX take one
    // and an optional second.
    static void checkArity(const Node& n)
    {
        const int count = int(n.args.size());
        bool ok = true;
        if (n.op == u"IIF")
            ok = count == 3;
        else if (n.op == u"UPPER" || n.op == u"LOWER" || n.op == u"TRIM")
            ok = count == 1;
        else if (n.op == u"COUNT")
            ok = count <= 1;
        else
            ok = count == 1 || count == 2;
        if (!ok)
            throw ExpressionError{QStringLiteral("неверное число аргументов функции %1").arg(n.op),
                                  n.position};
    }

    Lexer m_lexer;
    Token m_token;
};

// Computes the operators other than comparisons and logic. Two exact decimals stay exact where
// they can, and the rest goes through double. position is used only for the error about operands
// that are not numbers.
Value arithmetic(const QString& op, const Value& a, const Value& b, int position)
{
    // One text operand is enough to make + a concatenation, so this must come before the numeric
    // check. With any other operator a text is refused.
    const bool text = a.type() == Value::Type::Text || b.type() == Value::Type::Text;
    if (op == u"+" && text)
        return a.toText() + b.toText();
    auto numeric = [](const Value& v) {
        return v.isNull() || v.isNumeric();
    };
    if (!numeric(a) || !numeric(b))
        throw ExpressionError{QStringLiteral("действие «%1» неприменимо к значениям «%2» и «%3»")
                                  .arg(op, a.toText(), b.toText()),
                              position};
    // Null counts as zero, so a missing amount does not wipe out a sum: null + 5 is 5.
    const Value x = a.isNull() ? Value(0) : a, y = b.isNull() ? Value(0) : b;
    const bool exact = x.type() == Value::Type::Number && y.type() == Value::Type::Number;
    if (op == u"+" || op == u"-") {
        // Subtraction is the addition of the negated right operand. When addDecimal() reports
        // failure the code falls through to double, giving up exactness rather than the result.
        if (exact) {
            Value::Decimal r, yd = y.decimal();
            if (op == u"-")
                yd.digits = -yd.digits;
            if (addDecimal(x.decimal(), yd, r))
                return Value::number(r.digits, r.scale);
        }
        return op == u"+" ? x.toReal() + y.toReal() : x.toReal() - y.toReal();
    }
    if (op == u"*") {
        Value::Decimal r;
        if (exact && multiplyDecimal(x.decimal(), y.decimal(), r))
            return Value::number(r.digits, r.scale);
        return x.toReal() * y.toReal();
    }
    if (op == u"div" || op == u"mod") {
        // Both operands lose their fraction before the division: 7.9 div 2 is 7 / 2 = 3, and -7
        // mod 3 is -1, with the sign of the left operand. A divisor such as 0.4 becomes 0, so the
        // zero test has to follow the conversion.
        const qint64 p = qint64(x.toReal()), q = qint64(y.toReal());
        if (q == 0)
            return {};
        return op == u"div" ? Value(p / q) : Value(p % q);
    }
    // Division by zero gives null rather than an error, so one such row does not stop the report.
    // Other quotients are computed as doubles, even 6 / 2.
    if (y.toReal() == 0)
        return {};
    return x.toReal() / y.toReal();
}

} // namespace

std::unique_ptr<Node> parseExpression(const QString& text)
{
    return Parser(text).parse();
}

// Compares exactly, so the name must already be in upper case, as the parser leaves it in op.
// which may be null when only the answer matters, and stays untouched when nothing matches.
bool isAggregateName(const QString& upperName, Aggregate* which)
{
    static const std::pair<const char*, Aggregate> names[] = {{"SUM", Aggregate::Sum},
                                                              {"COUNT", Aggregate::Count},
                                                              {"AVG", Aggregate::Avg},
                                                              {"MIN", Aggregate::Min},
                                                              {"MAX", Aggregate::Max}};
    for (const auto& [name, kind] : names) {
        if (upperName == QLatin1String(name)) {
            if (which)
                *which = kind;
            return true;
        }
    }
    return false;
}

// Ignores case, unlike isAggregateName(), and writes through which on a match, so it must not be
// null.
bool systemValueByName(const QString& name, SystemValue* which)
{
    static const std::pair<const char*, SystemValue> names[] = {
        {"Page", SystemValue::Page}, {"TotalPages", SystemValue::TotalPages},
        {"Date", SystemValue::Date}, {"Time", SystemValue::Time},
        {"Line", SystemValue::Line}, {"ReportName", SystemValue::ReportName}};
    for (const auto& [n, kind] : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            *which = kind;
            return true;
        }
    }
    return false;
}

// Computes a subtree by recursion. A null node, which is what blank text parses to, gives a null
// value.
Value evaluate(const Node* node, EvalContext& context)
{
    if (!node)
        return {};
    const Node& n = *node;
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Field:
    case Node::Kind::Name:
        // A plain name and a qualified field are told apart by their binding, not by their kind. A
        // node left without a suitable binding is an error at its place in the text.
        switch (n.binding) {
        case Node::Binding::Field:
            return context.field(n);
        case Node::Binding::Variable:
            return context.variable(n);
        case Node::Binding::System:
            return context.system(n.system);
        default:
            throw ExpressionError{QStringLiteral("имя «%1» не связано").arg(n.name), n.position};
        }
    case Node::Kind::Call: {
        // The context gets the node itself with its arguments not yet evaluated, because an
        // aggregate covers many rows and not just the current one.
        if (n.binding == Node::Binding::Aggregate)
            return context.aggregate(n);
        // Only the chosen branch is evaluated, so an error in the other one does not surface.
        if (n.op == u"IIF")
            return evaluate(n.args[0].get(), context).toBool() ? evaluate(n.args[1].get(), context)
                                                               : evaluate(n.args[2].get(), context);
        const Value v = evaluate(n.args[0].get(), context);
        // Null stays null through the three text functions instead of turning into a text.
        if (n.op == u"UPPER")
            return v.isNull() ? v : Value(v.toText().toUpper());
        if (n.op == u"LOWER")
            return v.isNull() ? v : Value(v.toText().toLower());
        if (n.op == u"TRIM")
            return v.isNull() ? v : Value(v.toText().trimmed());
        throw ExpressionError{QStringLiteral("функция %1 здесь недопустима").arg(n.op), n.position};
    }
    case Node::Kind::Unary: {
        const Value v = evaluate(n.args[0].get(), context);
        if (n.op == u"not")
            return !v.toBool();
        if (n.op == u"+")
            return arithmetic(QStringLiteral("+"), Value(0), v, n.position);
        // Negation is computed as 0 - v, so it follows the rules of subtraction: null gives 0, and
        // a text throws with the position of the sign.
        return arithmetic(QStringLiteral("-"), Value(0), v, n.position);
    }
    case Node::Kind::Binary: {
        // and and or skip the right side when the left one settles the answer, so errors there
        // stay hidden. This is why they come before the lines that evaluate both operands.
        if (n.op == u"and")
            return evaluate(n.args[0].get(), context).toBool() && evaluate(n.args[1].get(), context).toBool();
        if (n.op == u"or")
            return evaluate(n.args[0].get(), context).toBool() || evaluate(n.args[1].get(), context).toBool();
        const Value a = evaluate(n.args[0].get(), context);
        const Value b = evaluate(n.args[1].get(), context);
        // All six comparisons rest on the one ordering of Value::compare(), which keeps them
        // consistent with each other.
        if (n.op == u"=")
            return Value::compare(a, b) == 0;
        if (n.op == u"<>")
            return Value::compare(a, b) != 0;
        if (n.op == u"<")
            return Value::compare(a, b) < 0;
        if (n.op == u">")
            return Value::compare(a, b) > 0;
        if (n.op == u"<=")
            return Value::compare(a, b) <= 0;
        if (n.op == u">=")
            return Value::compare(a, b) >= 0;
        return arithmetic(n.op, a, b, n.position);
    }
    }
    return {};
}

} // namespace report
