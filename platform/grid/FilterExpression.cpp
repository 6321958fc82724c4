/*
 * Turns a filter text into predicates that are tested against the rows of a data set. parse() has
 * Lexer split the whole text first, so a bad character near the end is reported before a grammar
 * fault near the start; Parser then builds a tree of FilterNode by recursive descent. bind() lets
 * Binder walk that tree, resolve names to field indexes and literals to typed values, and build a
 * matching tree of FilterPredicate. matches() runs only this second tree, so names and literals
 * are not resolved again for each row.
 */
#include "platform/grid/FilterExpression.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/Error.h"
#include "platform/grid/LikePattern.h"
#include "platform/grid/ValueText.h"

#include <QCollator>

#include <optional>
#include <vector>

namespace grid {

namespace detail {

enum class CompareOp
{
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge
};

// The text member serves Field, Text and Number. argument, start and count are set only for
// Substring, whose argument may itself be a Substring.
struct Operand
{
    enum class Kind
    {
        Field,
        Text,
        Number,
        Null,
        Substring
    };
    Kind kind = Kind::Null;
    QString text; // a field's name, a literal as read, a number as written
    // Offset from 0 in the filter text, kept so that bind() can still point at the operand after
    // the tokens are gone.
    int position = 0;
    std::shared_ptr<const Operand> argument; // of Substring
    int start = 0, count = 0;
};

// Which members count depends on kind: And and Or hold two or more children, Not holds exactly
// one, while Compare and Like have none and use left and right. op has a meaning only for Compare.
struct FilterNode
{
    enum class Kind
    {
        And,
        Or,
        Not,
        Compare,
        Like
    };
    Kind kind = Kind::Compare;
    std::vector<std::shared_ptr<const FilterNode>> children;
    Operand left, right; // Like: right is the pattern
    CompareOp op = CompareOp::Eq;
    int position = 0;
};

// Predicates store field indexes and literals but no data set, so test() must be given one with
// the same field order as the one they were bound to.
struct FilterPredicate
{
    // Derived predicates are deleted through pointers to this base.
    virtual ~FilterPredicate() = default;
    virtual bool test(const fb::DataSet& ds, int row) const = 0;
};

} // namespace detail

using detail::CompareOp;
using detail::FilterNode;
using detail::FilterPredicate;
using detail::Operand;

namespace {

// Offsets count from 0 in the code and from 1 in messages, so offset 4 is shown as 5. The End
// token sits at the text's size and gets the wording for the end of the text.
QString where(const QString& text, int position)
{
    return position >= text.size() ? QStringLiteral("в конце текста")
                                   : QStringLiteral("в позиции %1").arg(position + 1);
}

// --- reading the text ---

struct Token
{
    enum class Type
    {
        End,
        Field, // [name]
        Word,  // a bare name or keyword
        Text,
        Number,
        Open,
        Close,
        Comma,
        Compare
    };
    Type type = Type::End;
    QString text;
    int position = 0;
    CompareOp op = CompareOp::Eq;
};

// Each call of next() leaves m_pos just past the token it returns. Longer tokens are scanned with
// a separate index, so when fail() throws, m_pos is still the start of the faulty token. The text
// is held by reference and must outlive the lexer.
class Lexer
{
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    std::vector<Token> tokens()
    {
        std::vector<Token> out;
        for (;;) {
            Token t = next();
            // The list ends in exactly one End token; Parser relies on it to stop and to look
            // ahead without bounds checks.
            out.push_back(t);
            if (t.type == Token::Type::End)
                return out;
        }
    }

private:
    [[noreturn]] void fail(const QString& message) const { throw Error(message, m_pos); }

    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    Token next()
    {
        const int size = static_cast<int>(m_text.size());
        while (m_pos < size && m_text[m_pos].isSpace())
            ++m_pos;
        Token t;
        t.position = m_pos;
        // A fresh token already has the type End.
        if (m_pos >= size)
            return t;
        const QChar c = m_text[m_pos];
        if (c == u'[') {
            // The first "]" ends the name and there is no way to escape it. Spaces just inside the
            // brackets are dropped: "[ Unit price ]" names the field "Unit price".
            const qsizetype close = m_text.indexOf(u']', m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("Не закрыта скобка \"[\", открытая в позиции %1").arg(m_pos + 1));
            t.type = Token::Type::Field;
            t.text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            if (t.text.isEmpty())
                fail(QStringLiteral("Пустое имя поля в позиции %1").arg(m_pos + 1));
            m_pos = static_cast<int>(close) + 1;
            return t;
        }
        if (c == u'\'') {
            t.type = Token::Type::Text;
            int i = m_pos + 1;
            for (;;) {
                if (i >= size)
                    fail(QStringLiteral("Не закрыта кавычка, открытая в позиции %1").arg(m_pos + 1));
                if (m_text[i] == u'\'') {
                    // A doubled quote stands for one quote, so 'it''s' reads as it's. This has to
                    // be tested before the quote is taken as the closing one.
                    if (i + 1 < size && m_text[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    break;
                }
                t.text += m_text[i++];
            }
            m_pos = i + 1;
            return t;
        }
        // A sign belongs to a number only when a digit follows directly: "-5" is one token, while
        // "- 5" fails at the minus. The language has no arithmetic, so "a-5" gives a word and then
        // a number, which the parser refuses.
        const bool signedNumber = (c == u'-' || c == u'+') && m_pos + 1 < size && m_text[m_pos + 1].isDigit();
        if (c.isDigit() || signedNumber) {
            t.type = Token::Type::Number;
            int i = m_pos + (signedNumber ? 1 : 0);
            while (i < size && m_text[i].isDigit())
                ++i;
            // The point is taken only with a digit after it. "12.5" is one number; "12." ends at
            // 12, and the point then fails as an invalid character.
            if (i + 1 < size && m_text[i] == u'.' && m_text[i + 1].isDigit()) {
                ++i;
                while (i < size && m_text[i].isDigit())
                    ++i;
            }
            // Refuses "12abc" as a bad number instead of splitting it into a number and a field
            // name.
            if (i < size && isWordChar(m_text[i]))
                fail(QStringLiteral("Неверное число %1").arg(where(m_text, m_pos)));
            t.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
            return t;
        }
        if (isWordChar(c)) {
            t.type = Token::Type::Word;
            int i = m_pos;
            while (i < size && isWordChar(m_text[i]))
                ++i;
            t.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
            return t;
        }
        switch (c.unicode()) {
        case u'(':
            t.type = Token::Type::Open;
            ++m_pos;
            return t;
        case u')':
            t.type = Token::Type::Close;
            ++m_pos;
            return t;
        case u',':
            t.type = Token::Type::Comma;
            ++m_pos;
            return t;
        case u'=':
            t.type = Token::Type::Compare;
            t.op = CompareOp::Eq;
            ++m_pos;
            return t;
        case u'<':
        case u'>': {
            t.type = Token::Type::Compare;
            // The longer signs are tried first, or "<=" would be read as "<" and a stray "=". At
            // the end of the text the null character matches neither test. A space inside a sign
            // splits it: "< =" gives two tokens.
            const QChar after = m_pos + 1 < size ? m_text[m_pos + 1] : QChar();
            if (c == u'<' && after == u'>') {
                t.op = CompareOp::Ne;
                m_pos += 2;
            } else if (after == u'=') {
                t.op = c == u'<' ? CompareOp::Le : CompareOp::Ge;
                m_pos += 2;
            } else {
                t.op = c == u'<' ? CompareOp::Lt : CompareOp::Gt;
                ++m_pos;
            }
            return t;
        }
        default:
            fail(QStringLiteral("Недопустимый символ \"%1\" в позиции %2").arg(c).arg(m_pos + 1));
        }
    }

    const QString& m_text;
    int m_pos = 0;
};

// Each precedence level has its own method, from the loosest to the tightest: OR, AND, NOT. So "a
// = 1 OR b = 2 AND c = 3" groups as a = 1 OR (b = 2 AND c = 3).
class Parser
{
public:
    explicit Parser(const QString& text) : m_text(text), m_tokens(Lexer(text).tokens()) {}

    std::shared_ptr<const FilterNode> parse()
    {
        auto node = parseOr();
        // parseOr() stops at the first token it has no use for. Without this check "a = 1 b = 2"
        // would be accepted and filter by its first condition alone.
        if (peek().type != Token::Type::End)
            throw Error(QStringLiteral("Лишний текст %1").arg(where(m_text, peek().position)),
                        peek().position);
        return node;
    }

private:
    // In range because the callers of take() never consume the End token, so m_at stays at or
    // before it.
    const Token& peek() const { return m_tokens[m_at]; }
    const Token& take() { return m_tokens[m_at++]; }
    bool isWord(const Token& t, const char* keyword) const
    {
        return t.type == Token::Type::Word &&
               t.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }
    // These words cannot be bare field names, but brackets still allow them: [Like] is a field.
    // SUBSTRING is not among them, since parseOperand() treats it as a function only before a
    // parenthesis.
    bool isKeyword(const Token& t) const
    {
        for (const char* k : {"AND", "OR", "NOT", "LIKE", "NULL"})
            if (isWord(t, k))
                return true;
        return false;
    }
    [[noreturn]] void expected(const QString& what) const
    {
        throw Error(QStringLiteral("Ожидается %1 %2").arg(what, where(m_text, peek().position)),
                    peek().position);
    }

    // Parses a chain of one operator, where operand is the method of the next tighter level. "a =
    // 1 AND b = 2 AND c = 3" becomes one node with three children, so a long chain adds no depth
    // to the tree. A single operand is returned as it is, with no node around it.
    std::shared_ptr<const FilterNode> joined(FilterNode::Kind kind, const char* keyword,
                                             std::shared_ptr<const FilterNode> (Parser::*operand)())
    {
        auto first = (this->*operand)();
        if (!isWord(peek(), keyword))
            return first;
        auto node = std::make_shared<FilterNode>();
        node->kind = kind;
        node->position = first->position;
        node->children.push_back(std::move(first));
        while (isWord(peek(), keyword)) {
            take();
            node->children.push_back((this->*operand)());
        }
        return node;
    }

    std::shared_ptr<const FilterNode> parseOr()
    {
        return joined(FilterNode::Kind::Or, "OR", &Parser::parseAnd);
    }
    std::shared_ptr<const FilterNode> parseAnd()
    {
        return joined(FilterNode::Kind::And, "AND", &Parser::parseUnary);
    }

    // A filter is typed or pasted by the user: nesting is bounded, so that no text can exhaust the stack
    // of the parser, of the evaluation or of the tree's destruction, which all recurse.
    static constexpr int kMaxNesting = 64;
    struct TNesting
    {
        TNesting(Parser& p) : parser(p)
        {
            // The guard holds one level until its scope ends. A condition without Substring takes
            // a level itself, so 63 pairs of parentheses around it pass and the 64th throws. A
            // throw here skips the destructor and leaves the count raised, but the same exception
            // ends the parse.
            if (++parser.m_nesting > kMaxNesting)
                throw Error(QStringLiteral("Слишком глубокая вложенность %1").arg(where(parser.m_text, parser.peek().position)),
                            parser.peek().position);
        }
        ~TNesting() { --parser.m_nesting; }
        Parser& parser;
    };

    std::shared_ptr<const FilterNode> parseUnary()
    {
        const TNesting nesting(*this);
        if (isWord(peek(), "NOT")) {
            auto node = std::make_shared<FilterNode>();
            node->kind = FilterNode::Kind::Not;
            node->position = take().position;
            // NOT takes a single unary term, so "NOT a = 1 AND b = 2" means (NOT a = 1) AND b = 2.
            // The recursion also admits NOT NOT.
            node->children.push_back(parseUnary());
            return node;
        }
        // A parenthesis at this place opens a group of conditions, never an operand: "(a) = 1" is
        // refused because a comparison sign or LIKE must follow a.
        if (peek().type == Token::Type::Open) {
            take();
            auto inner = parseOr();
            if (peek().type != Token::Type::Close)
                expected(QStringLiteral("\")\""));
            take();
            return inner;
        }
        return parseCondition();
    }

    std::shared_ptr<const FilterNode> parseCondition()
    {
        if (peek().type == Token::Type::End)
            expected(QStringLiteral("условие"));
        auto node = std::make_shared<FilterNode>();
        node->position = peek().position;
        node->left = parseOperand();
        if (isWord(peek(), "LIKE")) {
            node->kind = FilterNode::Kind::Like;
            take();
            // Binder hands the text of the right operand to LikePattern without looking at its
            // kind, so anything but a quoted text has to be stopped here.
            if (peek().type != Token::Type::Text)
                throw Error(QStringLiteral("После LIKE ожидается текст в кавычках %1")
                                .arg(where(m_text, peek().position)),
                            peek().position);
            node->right = parseOperand();
            return node;
        }
        if (peek().type != Token::Type::Compare)
            expected(QStringLiteral("знак сравнения или LIKE"));
        node->kind = FilterNode::Kind::Compare;
        // The reference stays valid while the right operand is parsed, because m_tokens is not
        // changed after construction.
        const Token& op = take();
        node->op = op.op;
        node->right = parseOperand();
        const bool leftNull = node->left.kind == Operand::Kind::Null;
        const bool rightNull = node->right.kind == Operand::Kind::Null;
        // NullTest can only tell null from not null, so an ordering sign next to NULL must be
        // refused before binding.
        if ((leftNull || rightNull) && node->op != CompareOp::Eq && node->op != CompareOp::Ne)
            throw Error(
                QStringLiteral("NULL сравнивают только знаками = и <> (позиция %1)").arg(op.position + 1),
                op.position);
        return node;
    }

    int parseInteger()
    {
        const Token& t = peek();
        bool ok = false;
        // toInt() fails on "2.5" and on a number too large for an int. The token is taken only
        // after the check, so the error points at it.
        const int v = t.type == Token::Type::Number ? t.text.toInt(&ok) : 0;
        if (!ok)
            expected(QStringLiteral("целое число"));
        take();
        return v;
    }

    void require(Token::Type type, const QString& what)
    {
        if (peek().type != type)
            expected(what);
        take();
    }

    Operand parseOperand()
    {
        const Token& t = peek();
        Operand o;
        o.position = t.position;
        switch (t.type) {
        case Token::Type::Field:
            o.kind = Operand::Kind::Field;
            o.text = take().text;
            return o;
        case Token::Type::Text:
            o.kind = Operand::Kind::Text;
            o.text = take().text;
            return o;
        case Token::Type::Number:
            o.kind = Operand::Kind::Number;
            o.text = take().text;
            return o;
        case Token::Type::Word:
            if (isWord(t, "NULL")) {
                take();
                o.kind = Operand::Kind::Null;
                return o;
            }
            // The look ahead is in range, since a Word always has at least the End token after it.
            // Without the parenthesis the word falls through and names a field.
            if (isWord(t, "SUBSTRING") && m_tokens[m_at + 1].type == Token::Type::Open) {
                // Nested calls draw on the same limit as parentheses and NOT.
                const TNesting nesting(*this);
                take();
                take();
                o.kind = Operand::Kind::Substring;
                o.argument = std::make_shared<const Operand>(parseOperand());
                require(Token::Type::Comma, QStringLiteral("\",\""));
                o.start = parseInteger();
                require(Token::Type::Comma, QStringLiteral("\",\""));
                o.count = parseInteger();
                require(Token::Type::Close, QStringLiteral("\")\""));
                // A count of 0 is allowed and gives an empty text. The start is not limited here:
                // Term::text() handles one before the first character.
                if (o.count < 0)
                    throw Error(
                        QStringLiteral("Отрицательная длина в Substring (позиция %1)").arg(o.position + 1),
                        o.position);
                return o;
            }
            if (!isKeyword(t)) {
                o.kind = Operand::Kind::Field;
                o.text = take().text;
                return o;
            }
            break;
        default:
            break;
        }
        // Reached by a reserved word, a sign, a parenthesis, a comma or the end of the text.
        expected(QStringLiteral("значение"));
    }

    const QString& m_text;
    std::vector<Token> m_tokens;
    size_t m_at = 0;
    int m_nesting = 0;
};

// --- evaluating ---

bool holds(CompareOp op, int order)
{
    // Only the sign of order matters: negative when the left side comes first, zero when the sides
    // are equal.
    switch (op) {
    case CompareOp::Eq:
        return order == 0;
    case CompareOp::Ne:
        return order != 0;
    case CompareOp::Lt:
        return order < 0;
    case CompareOp::Gt:
        return order > 0;
    case CompareOp::Le:
        return order <= 0;
    case CompareOp::Ge:
        return order >= 0;
    }
    return false;
}

// Lets a literal on the left use the same predicate as one on the right: "5 < price" is bound as
// "price > 5". Signs = and <> read the same both ways and are returned unchanged.
CompareOp mirrored(CompareOp op)
{
    switch (op) {
    case CompareOp::Lt:
        return CompareOp::Gt;
    case CompareOp::Gt:
        return CompareOp::Lt;
    case CompareOp::Le:
        return CompareOp::Ge;
    case CompareOp::Ge:
        return CompareOp::Le;
    default:
        return op;
    }
}

// Equality does not use the collator. If it ranks two different texts alike, both <= and >= hold
// for them while = does not.
bool compareTexts(CompareOp op, const QString& a, const QString& b)
{
    if (op == CompareOp::Eq)
        return a == b;
    if (op == CompareOp::Ne)
        return a != b;
    return holds(op, textCollator().compare(a, b));
}

template <typename T> int order(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// True for an empty text as well.
bool blank(const QString& s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// A literal read in every type a field may want it in.
struct Literal
{
    QString text;
    bool number = false; // written unquoted
    std::optional<fb::Value::Scaled> decimal;
    std::optional<double> real;
    std::optional<QDate> date;
    std::optional<QTime> time;
    std::optional<QDateTime> stamp;
    std::optional<bool> boolean;

    // A reading that fails leaves its optional empty, which checkLiteral() and orderAgainst()
    // test. Quoted texts are tried as numbers too, so '10' can be compared with a numeric field.
    explicit Literal(const Operand& o) : text(o.text), number(o.kind == Operand::Kind::Number)
    {
        decimal = parseDecimal(text);
        real = parseDouble(text);
        // An unquoted number has no date or time reading, so a bare 2024 against a date field is
        // refused at bind time.
        if (!number) {
            stamp = parseTimestamp(text);
            date = parseDate(text);
            // A timestamp at midnight can stand for its date with nothing lost. With any other
            // time the date stays empty, as the hours would be dropped unnoticed.
            if (!date && stamp && stamp->time() == QTime(0, 0))
                date = stamp->date();
            time = parseTime(text);
        }
        boolean = parseBool(text);
    }
};

// How a value of the row orders against the literal; nullopt when they do not compare.
std::optional<int> orderAgainst(const fb::Value& v, const Literal& lit, bool& textual)
{
    using T = fb::Value::Type;
    // The type of the row's value picks the reading of the literal to use. Set at once, so that
    // the early returns leave the caller with false.
    textual = false;
    switch (v.type()) {
    case T::Null:
        return std::nullopt;
    case T::Integer:
        // The decimal reading comes first because a double cannot hold every large integer
        // exactly; the double serves literals with no decimal reading.
        if (lit.decimal)
            return compareScaled(v.asScaled(), *lit.decimal);
        if (lit.real)
            return order(v.toDouble(), *lit.real);
        return std::nullopt;
    case T::Double:
        if (lit.real)
            return order(v.toDouble(), *lit.real);
        return std::nullopt;
    case T::Date:
        if (lit.date)
            return order(v.toDate(), *lit.date);
        return std::nullopt;
    case T::Timestamp:
        if (lit.stamp)
            return order(v.toDateTime(), *lit.stamp);
        return std::nullopt;
    case T::Time:
        if (lit.time)
            return order(v.toTime(), *lit.time);
        return std::nullopt;
    case T::Bool:
        // False orders before true: false against a true literal gives 0 - 1 = -1.
        if (lit.boolean)
            return int(v.toBool()) - int(*lit.boolean);
        return std::nullopt;
    case T::Text:
    case T::Bytes:
        break;
    }
    const QString s = v.toString();
    if (lit.number) {
        // A number against a text compares as numbers, the way the server would cast.
        const auto d = parseDecimal(s);
        // A text that does not read as a number passes no comparison with an unquoted one, not
        // even <>.
        if (!d || !lit.decimal)
            return std::nullopt;
        return compareScaled(*d, *lit.decimal);
    }
    textual = true; // the caller compares the texts: "=" exactly, order by the collator
    return 0;
}

struct Constant : FilterPredicate
{
    bool result;
    explicit Constant(bool r) : result(r) {}
    bool test(const fb::DataSet&, int) const override { return result; }
};

// Stops at the first part that settles the result: a false one for AND, a true one for OR. With
// all set and parts giving true then false, the second differs from all and the result is false.
struct Junction : FilterPredicate
{
    bool all; // AND, else OR
    std::vector<std::unique_ptr<FilterPredicate>> parts;
    bool test(const fb::DataSet& ds, int row) const override
    {
        for (const auto& p : parts)
            if (p->test(ds, row) != all)
                return !all;
        return all;
    }
};

// The logic has two values, with no "unknown" as in SQL. For a null price both "price = 5" and
// "price <> 5" are false, so "NOT price = 5" is true and the row passes.
struct Negation : FilterPredicate
{
    std::unique_ptr<FilterPredicate> inner;
    bool test(const fb::DataSet& ds, int row) const override { return !inner->test(ds, row); }
};

// An operand as the row gives it.
struct Term
{
    enum class Kind
    {
        Field,
        Literal,
        Substring
    };
    Kind kind = Kind::Literal;
    int field = -1;
    QString literal;
    // Set only for Substring. The owning pointer lets a Term contain another and makes the type
    // movable but not copyable.
    std::unique_ptr<Term> argument;
    int start = 0, count = 0;

    // The text form; nullopt for null.
    std::optional<QString> text(const fb::DataSet& ds, int row) const
    {
        switch (kind) {
        case Kind::Field: {
            const fb::Value& v = ds.rowValue(row, field);
            if (v.isNull())
                return std::nullopt;
            return v.toString();
        }
        case Kind::Literal:
            return literal;
        case Kind::Substring: {
            const auto whole = argument->text(ds, row);
            if (!whole)
                return std::nullopt;
            // SQL positions: from 1; a start before 1 still counts its places.
            const qsizetype begin = std::max<qsizetype>(0, start - 1);
            // On "ABCDE", start 2 and count 3 give begin 1 and end 4, so "BCD"; start 0 and count
            // 3 give begin 0 and end 2, so "AB". The sum is done in qsizetype because start plus
            // count may exceed an int.
            const qsizetype end = std::min<qsizetype>(whole->size(), qsizetype(start) - 1 + count);
            // A range outside the text gives an empty text, not null, so the row can still equal
            // ''.
            return end > begin ? whole->mid(begin, end - begin) : QString();
        }
        }
        return std::nullopt;
    }
};

struct FieldAgainstLiteral : FilterPredicate
{
    int field;
    CompareOp op;
    Literal literal;
    FieldAgainstLiteral(int f, CompareOp o, Literal l) : field(f), op(o), literal(std::move(l)) {}
    bool test(const fb::DataSet& ds, int row) const override
    {
        const fb::Value& v = ds.rowValue(row, field);
        bool textual = false;
        const auto o = orderAgainst(v, literal, textual);
        // No order means no match whatever the sign, so a null field fails <> as well.
        if (!o)
            return false;
        if (textual)
            return compareTexts(op, v.toString(), literal.text);
        return holds(op, *o);
    }
};

struct FieldAgainstField : FilterPredicate
{
    int left, right;
    CompareOp op;
    bool test(const fb::DataSet& ds, int row) const override
    {
        const fb::Value& a = ds.rowValue(row, left);
        const fb::Value& b = ds.rowValue(row, right);
        // Two null fields are not equal to each other; only a test against NULL finds them.
        if (a.isNull() || b.isNull())
            return false;
        using T = fb::Value::Type;
        const bool texts =
            (a.type() == T::Text || a.type() == T::Bytes) && (b.type() == T::Text || b.type() == T::Bytes);
        // Two texts take this path so that = stays exact; other pairs of types are ordered by
        // compareValues().
        if (texts)
            return compareTexts(op, a.toString(), b.toString());
        return holds(op, compareValues(a, b));
    }
};

// Compares by text even when one side is a number, which keeps the form it was written in.
// "Substring(code, 1, 2) = 7" does not pass a code starting with "07", while 07 or '07' does.
struct TextAgainstText : FilterPredicate
{
    Term left, right;
    CompareOp op;
    bool test(const fb::DataSet& ds, int row) const override
    {
        const auto a = left.text(ds, row);
        const auto b = right.text(ds, row);
        return a && b && compareTexts(op, *a, *b);
    }
};

struct NullTest : FilterPredicate
{
    Term term;
    bool negated;
    bool test(const fb::DataSet& ds, int row) const override
    {
        bool isNull;
        if (term.kind == Term::Kind::Field) {
            const fb::Value& v = ds.rowValue(row, term.field);
            // Blank counts as null only for values of type Text; a Bytes value must really be
            // null. A Substring is judged by its text form, whatever the type of its field.
            isNull = v.isNull() || (v.type() == fb::Value::Type::Text && blank(v.toString()));
        } else {
            const auto t = term.text(ds, row);
            isNull = !t || blank(*t);
        }
        // "= NULL" leaves negated false and passes null rows; "<> NULL" sets it and passes exactly
        // the others.
        return isNull != negated;
    }
};

struct Like : FilterPredicate
{
    Term term;
    LikePattern pattern;
    bool test(const fb::DataSet& ds, int row) const override
    {
        if (term.kind == Term::Kind::Field) {
            const fb::Value& v = ds.rowValue(row, term.field);
            // A text is read in place: no copy of it for every row.
            if (const QString* text = v.textIf())
                return pattern.matches(*text);
            // A value that is not a text is matched in the form toString() gives it; null matches
            // no pattern.
            return !v.isNull() && pattern.matches(v.toString());
        }
        const auto t = term.text(ds, row);
        return t && pattern.matches(*t);
    }
};

// Compiles the parsed tree into predicates. The data set is used only to look up fields while
// binding; the predicates keep no reference to it.
class Binder
{
public:
    explicit Binder(const fb::DataSet& ds) : m_ds(ds) {}

    std::unique_ptr<FilterPredicate> bind(const FilterNode& node)
    {
        switch (node.kind) {
        case FilterNode::Kind::And:
        case FilterNode::Kind::Or: {
            auto j = std::make_unique<Junction>();
            j->all = node.kind == FilterNode::Kind::And;
            // Children are bound in the order written, so Junction tests them from left to right
            // and a condition that settles most rows is cheapest in front.
            for (const auto& child : node.children)
                j->parts.push_back(bind(*child));
            return j;
        }
        case FilterNode::Kind::Not: {
            auto n = std::make_unique<Negation>();
            n->inner = bind(*node.children.front());
            return n;
        }
        case FilterNode::Kind::Like: {
            auto l = std::make_unique<Like>();
            l->term = term(node.left);
            l->pattern = LikePattern(node.right.text);
            return l;
        }
        case FilterNode::Kind::Compare:
            return compare(node);
        }
        return std::make_unique<Constant>(false);
    }

private:
    int fieldOf(const Operand& o)
    {
        const int index = m_ds.fieldIndex(o.text);
        // The index found here is stored in the predicate, so the expression must be bound again
        // if the fields of the data set change.
        if (index < 0)
            throw Error(QStringLiteral("Поле \"%1\" не найдено").arg(o.text), o.position);
        return index;
    }

    Term term(const Operand& o)
    {
        Term t;
        switch (o.kind) {
        case Operand::Kind::Field:
            t.kind = Term::Kind::Field;
            t.field = fieldOf(o);
            break;
        case Operand::Kind::Substring:
            t.kind = Term::Kind::Substring;
            t.argument = std::make_unique<Term>(term(*o.argument));
            t.start = o.start;
            t.count = o.count;
            break;
        default:
            t.kind = Term::Kind::Literal;
            t.literal = o.text;
            break;
        }
        return t;
    }

    static bool isLiteral(const Operand& o)
    {
        return o.kind == Operand::Kind::Text || o.kind == Operand::Kind::Number;
    }

    // The literal must read in the field's type, or no row could ever compare with it.
    void checkLiteral(int field, const Literal& lit, int position)
    {
        const fb::Column& column = m_ds.field(field);
        QString wanted;
        // The check goes by the kind of the column, before any row is seen. Text and Bytes columns
        // take every literal, as it can always be compared as text.
        switch (fieldKind(column)) {
        case FieldKind::Exact:
            if (!lit.decimal)
                wanted = QStringLiteral("числом");
            break;
        case FieldKind::Float:
            if (!lit.real)
                wanted = QStringLiteral("числом");
            break;
        case FieldKind::Date:
            if (!lit.date)
                wanted = QStringLiteral("датой");
            break;
        case FieldKind::Timestamp:
            if (!lit.stamp)
                wanted = QStringLiteral("датой и временем");
            break;
        case FieldKind::Time:
            if (!lit.time)
                wanted = QStringLiteral("временем");
            break;
        case FieldKind::Bool:
            if (!lit.boolean)
                wanted = QStringLiteral("логическим значением");
            break;
        case FieldKind::Text:
        case FieldKind::Bytes:
            break;
        }
        if (!wanted.isEmpty())
            throw Error(
                QStringLiteral("Значение '%1' не является %2 (поле %3)").arg(lit.text, wanted, column.name),
                position);
    }

    std::unique_ptr<FilterPredicate> compare(const FilterNode& node)
    {
        const Operand& a = node.left;
        const Operand& b = node.right;
        const bool aNull = a.kind == Operand::Kind::Null, bNull = b.kind == Operand::Kind::Null;
        if (aNull || bNull) {
            // NULL = NULL passes every row and NULL <> NULL none; the parser has already refused
            // the other signs.
            if (aNull && bNull)
                return std::make_unique<Constant>(node.op == CompareOp::Eq);
            auto n = std::make_unique<NullTest>();
            // NULL may stand on either side. Only = and <> arrive here, so swapping the sides
            // needs no mirrored().
            n->term = term(aNull ? b : a);
            n->negated = node.op == CompareOp::Ne;
            return n;
        }
        if (isLiteral(a) && isLiteral(b)) {
            // Neither side depends on the row, so the result is worked out once. Both must read as
            // decimals to compare by value; otherwise their texts are compared.
            const Literal x(a), y(b);
            if (x.decimal && y.decimal)
                return std::make_unique<Constant>(holds(node.op, compareScaled(*x.decimal, *y.decimal)));
            return std::make_unique<Constant>(compareTexts(node.op, x.text, y.text));
        }
        if (a.kind == Operand::Kind::Field && isLiteral(b))
            return fieldAgainstLiteral(fieldOf(a), node.op, b);
        if (b.kind == Operand::Kind::Field && isLiteral(a))
            return fieldAgainstLiteral(fieldOf(b), mirrored(node.op), a);
        // Each field is looked up in turn, so when both names are unknown the error is about the
        // left one.
        if (a.kind == Operand::Kind::Field && b.kind == Operand::Kind::Field) {
            auto f = std::make_unique<FieldAgainstField>();
            f->left = fieldOf(a);
            f->right = fieldOf(b);
            f->op = node.op;
            return f;
        }
        // The branches above took every pair of fields and literals, so at least one side is a
        // Substring here.
        auto t = std::make_unique<TextAgainstText>();
        t->left = term(a);
        t->right = term(b);
        t->op = node.op;
        return t;
    }

    std::unique_ptr<FilterPredicate> fieldAgainstLiteral(int field, CompareOp op, const Operand& literal)
    {
        Literal lit(literal);
        // Must come before the predicate is made: orderAgainst() would only give no order for such
        // a literal, and the filter would hide rows without a word.
        checkLiteral(field, lit, literal.position);
        return std::make_unique<FieldAgainstLiteral>(field, op, std::move(lit));
    }

    const fb::DataSet& m_ds;
};

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
// A copy shares the parsed tree and the bound predicates, which are both const. Binding one copy
// again replaces only its own pointer and leaves the other as it was.
FilterExpression::FilterExpression(const FilterExpression&) = default;
FilterExpression& FilterExpression::operator=(const FilterExpression&) = default;
// A moved-from expression has no tree left, so it counts as empty and passes every row.
FilterExpression::FilterExpression(FilterExpression&&) noexcept = default;
FilterExpression& FilterExpression::operator=(FilterExpression&&) noexcept = default;

FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression e;
    e.m_text = text;
    // A blank text is kept as typed but gets no tree, which makes the expression empty rather than
    // an error.
    if (!text.trimmed().isEmpty())
        e.m_tree = Parser(text).parse();
    return e;
}

void FilterExpression::bind(const fb::DataSet& dataSet)
{
    // Dropped first, so that a throw from Binder leaves the expression unbound and not tied to the
    // fields of an earlier data set.
    m_bound.reset();
    if (m_tree)
        m_bound = Binder(dataSet).bind(*m_tree);
}

bool FilterExpression::matches(const fb::DataSet& dataSet, int row) const
{
    if (!m_tree)
        return true;
    // An expression with conditions that is not bound passes no row, unlike an empty one, which
    // passes all without binding.
    return m_bound && m_bound->test(dataSet, row);
}

} // namespace grid
