/*
 * Splits SQL text into tokens and uses them to rewrite statements without parsing the grammar. The
 * tokens follow each other without gaps, blanks and comments included, so a rewrite can copy the
 * text between two replaced tokens by offset. parseParameters() turns named parameters into
 * question marks, and shortenLongIdentifiers() swaps overlong quoted names for placeholders; both
 * leave strings and comments as they are.
 */
#include "platform/fb/SqlScanner.h"

#include <QSet>

namespace fb {

namespace {

using Kind = SqlToken::Kind;

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// The dollar sign may continue a word but not start one, which keeps RDB$DATABASE in one piece.
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// ASCII digits alone, unlike isLetterOrNumber(), which accepts the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// q'(...)' and its kin close with the mirror bracket; any other delimiter closes with itself.
QChar alternateQuoteCloser(QChar open)
{
    switch (open.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'<':
        return u'>';
    default:
        return open;
    }
}

QStringView tokenText(QStringView sql, const SqlToken& token)
{
    return sql.mid(token.start, token.length);
}

bool isWord(QStringView sql, const SqlToken& token, QStringView word)
{
    return token.kind == Kind::Word && tokenText(sql, token).compare(word, Qt::CaseInsensitive) == 0;
}

// Offset from which a :name is a PSQL variable rather than a parameter.
qsizetype parameterLimit(QStringView sql, const std::vector<SqlToken>& tokens)
{
    // Blanks and comments are left out, so the leading keywords are recognised whatever stands
    // between them.
    std::vector<const SqlToken*> code;
    for (const SqlToken& token : tokens) {
        if (!token.isTrivia())
            code.push_back(&token);
    }
    auto word = [&](size_t i, QStringView w) {
        return i < code.size() && isWord(sql, *code[i], w);
    };

    if (word(0, u"EXECUTE") && word(1, u"BLOCK")) {
        // Only the input-parameter list before AS takes parameters.
        for (size_t i = 2; i < code.size(); ++i) {
            if (word(i, u"AS"))
                return code[i]->start;
        }
        return sql.size();
    }

    // DDL takes no parameters, and a stored module's body is full of :variables.
    if (word(0, u"CREATE") || word(0, u"ALTER") || word(0, u"RECREATE")) {
        // The object's kind is the fourth word in CREATE OR ALTER PROCEDURE and the second in
        // CREATE PROCEDURE. Limit 0 then rules out parameters in the whole text.
        const size_t object = word(1, u"OR") && word(2, u"ALTER") ? 3 : 1;
        for (QStringView module : {u"PROCEDURE", u"FUNCTION", u"TRIGGER", u"PACKAGE"}) {
            if (word(object, module))
                return 0;
        }
    }
    return sql.size();
}

} // namespace

// Reads one token and moves past it. The caller must check atEnd() first, as the current character
// is read unconditionally. The order of the tests matters: comments, q'...' strings and parameters
// must be tried before the words and punctuation they would otherwise break into.
SqlToken SqlScanner::next()
{
    const qsizetype n = m_sql.size();
    const qsizetype start = m_pos;
    // Past the end it gives a null character, which matches none of the tests, so looking ahead
    // needs no bounds check.
    auto at = [&](qsizetype i) {
        return i < n ? m_sql[i] : QChar();
    };
    // Takes the length from m_pos, so it must be called after the position has moved.
    auto token = [&](Kind kind, bool terminated = true) {
        return SqlToken{kind, start, m_pos - start, !terminated};
    };

    const QChar c = m_sql[m_pos];
    if (c.isSpace()) {
        while (m_pos < n && m_sql[m_pos].isSpace())
            ++m_pos;
        return token(Kind::Whitespace);
    }
    if (c == u'-' && at(m_pos + 1) == u'-') {
        // The line break is not part of the comment; it starts the following whitespace token.
        while (m_pos < n && m_sql[m_pos] != u'\n' && m_sql[m_pos] != u'\r')
            ++m_pos;
        return token(Kind::LineComment);
    }
    if (c == u'/' && at(m_pos + 1) == u'*') {
        const qsizetype close = m_sql.indexOf(u"*/", m_pos + 2);
        m_pos = close < 0 ? n : close + 2;
        return token(Kind::BlockComment, close >= 0);
    }
    if ((c == u'q' || c == u'Q') && at(m_pos + 1) == u'\'') {
        if (m_pos + 2 >= n) {
            m_pos = n;
            return token(Kind::String, false);
        }
        const QChar closer = alternateQuoteCloser(m_sql[m_pos + 2]);
        // A quote ends the string just when the closer stands before it, so q'{it's}' is one
        // token. The search starts at offset 3, which lets the empty q'{}' close.
        for (qsizetype i = m_pos + 3; i + 1 < n; ++i) {
            if (m_sql[i] == closer && m_sql[i + 1] == u'\'') {
                m_pos = i + 2;
                return token(Kind::String);
            }
        }
        m_pos = n;
        return token(Kind::String, false);
    }
    if (c == u'\'') {
        const bool terminated = skipQuoted(c);
        return token(Kind::String, terminated);
    }
    if (c == u'"') {
        const bool terminated = skipQuoted(c);
        return token(Kind::QuotedIdentifier, terminated);
    }
    if (c == u':' && at(m_pos + 1) == u'"') {
        ++m_pos;
        const bool terminated = skipQuoted(u'"');
        return token(Kind::Parameter, terminated);
    }
    // A colon followed by neither a quote nor a word start, as in the array bounds 1:5, falls
    // through to punctuation.
    if (c == u':' && isWordStart(at(m_pos + 1))) {
        ++m_pos;
        skipWord();
        return token(Kind::Parameter);
    }
    if (c == u'?') {
        ++m_pos;
        return token(Kind::Parameter);
    }
    if (isWordStart(c)) {
        skipWord();
        return token(Kind::Word);
    }
    // A number may begin with its decimal point, as in .5; a sign is a separate punctuation token.
    if (isDigit(c) || (c == u'.' && isDigit(at(m_pos + 1)))) {
        skipNumber();
        return token(Kind::Number);
    }
    // A character outside the basic plane takes two code units, which must stay in one token.
    m_pos += c.isHighSurrogate() && at(m_pos + 1).isLowSurrogate() ? 2 : 1;
    return token(Kind::Punctuation);
}

std::vector<SqlToken> SqlScanner::scan(QStringView sql)
{
    std::vector<SqlToken> tokens;
    SqlScanner scanner(sql);
    while (!scanner.atEnd())
        tokens.push_back(scanner.next());
    return tokens;
}

// From the opening quote past the closing one; a doubled quote is an escaped one.
bool SqlScanner::skipQuoted(QChar quote)
{
    const qsizetype n = m_sql.size();
    ++m_pos;
    while (m_pos < n) {
        const qsizetype close = m_sql.indexOf(quote, m_pos);
        if (close < 0)
            break;
        // In 'it''s' the search stops at the first of the two inner quotes, steps over both and
        // goes on to the last one.
        if (close + 1 < n && m_sql[close + 1] == quote) {
            m_pos = close + 2;
            continue;
        }
        m_pos = close + 1;
        return true;
    }
    // Without a closing quote the token takes the rest of the text.
    m_pos = n;
    return false;
}

// Does not test the first character for being a word start; the callers have done that.
void SqlScanner::skipWord()
{
    while (m_pos < m_sql.size() && isWordPart(m_sql[m_pos]))
        ++m_pos;
}

void SqlScanner::skipNumber()
{
    const qsizetype n = m_sql.size();
    auto at = [&](qsizetype i) {
        return i < n ? m_sql[i] : QChar();
    };
    auto skipDigits = [&] {
        while (isDigit(at(m_pos)))
            ++m_pos;
    };
    if (m_sql[m_pos] == u'0' && (at(m_pos + 1) == u'x' || at(m_pos + 1) == u'X')) {
        auto isHex = [](QChar c) {
            return isDigit(c) || (c.toLower() >= u'a' && c.toLower() <= u'f');
        };
        // Without a hex digit after it, 0x is read as the number 0 followed by a word.
        if (isHex(at(m_pos + 2))) {
            m_pos += 2;
            while (isHex(at(m_pos)))
                ++m_pos;
            return;
        }
    }
    skipDigits();
    if (at(m_pos) == u'.') {
        ++m_pos;
        skipDigits();
    }
    if (at(m_pos) == u'e' || at(m_pos) == u'E') {
        // The exponent counts if it has digits: 1e5 is one number, while 2em goes back to the end
        // of the 2 and leaves em as a word.
        const qsizetype mantissaEnd = m_pos;
        ++m_pos;
        if (at(m_pos) == u'+' || at(m_pos) == u'-')
            ++m_pos;
        if (!isDigit(at(m_pos))) {
            m_pos = mantissaEnd;
            return;
        }
        skipDigits();
    }
}

// Expects both quotes to be present, so callers leave out unterminated tokens. "a""b" becomes a"b.
QString unquoteIdentifier(QStringView quoted)
{
    return quoted.mid(1, quoted.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// Gives one name per question mark, in order, so a parameter used twice is listed twice. "x = :id
// and y = ?" becomes "x = ? and y = ?" with the names ID and an empty one.
ParsedParameters parseParameters(const QString& sql)
{
    const std::vector<SqlToken> tokens = SqlScanner::scan(sql);
    const qsizetype limit = parameterLimit(sql, tokens);

    ParsedParameters result;
    qsizetype copied = 0;
    for (const SqlToken& token : tokens) {
        // Nothing from the limit on is replaced; the text there is copied as it stands after the
        // loop.
        if (token.start >= limit)
            break;
        if (token.kind != Kind::Parameter || token.unterminated)
            continue;
        const QStringView text = tokenText(sql, token);
        // A parameter other than the bare question mark has at least two characters, so text[1]
        // exists. Quoted names keep their case, while the others are upper-cased, making :id and
        // :ID the same.
        if (text == u"?")
            result.names.append(QString());
        else if (text[1] == u'"')
            result.names.append(unquoteIdentifier(text.mid(1)));
        else
            result.names.append(text.mid(1).toString().toUpper());
        result.sql += QStringView(sql).mid(copied, token.start - copied);
        result.sql += u'?';
        copied = token.end();
    }
    result.sql += QStringView(sql).mid(copied);
    return result;
}

ShortenedIdentifiers shortenLongIdentifiers(const QString& sql, int maxBytes)
{
    const std::vector<SqlToken> tokens = SqlScanner::scan(sql);

    // Unquoted identifiers are upper-cased by the engine, so la$1 and "LA$1" are the same name.
    QSet<QString> taken;
    // The names are gathered in a pass of their own, since a placeholder must not clash with a
    // name that comes later in the text either.
    for (const SqlToken& token : tokens) {
        if (token.kind == Kind::QuotedIdentifier && !token.unterminated)
            taken.insert(unquoteIdentifier(tokenText(sql, token)));
        else if (token.kind == Kind::Word)
            taken.insert(tokenText(sql, token).toString().toUpper());
    }

    ShortenedIdentifiers result;
    QHash<QString, QString> placeholders; // original -> placeholder
    int counter = 0;
    qsizetype copied = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind != Kind::QuotedIdentifier || token.unterminated)
            continue;
        const QString name = unquoteIdentifier(tokenText(sql, token));
        // The limit is in UTF-8 bytes, not characters: 20 Cyrillic letters take 40 bytes and
        // exceed a limit of 31.
        if (name.toUtf8().size() <= maxBytes)
            continue;
        // A name that occurs again finds its placeholder here, so all its uses stay the same
        // identifier.
        QString& placeholder = placeholders[name];
        if (placeholder.isEmpty()) {
            // If the statement already uses LA$1, the counter moves on and the name gets LA$2.
            do
                placeholder = QStringLiteral("LA$%1").arg(++counter);
            while (taken.contains(placeholder));
            // Keyed by placeholder, so that the original name can be looked up from it.
            result.originals.insert(placeholder, name);
        }
        result.sql += QStringView(sql).mid(copied, token.start - copied);
        result.sql += u'"' + placeholder + u'"';
        copied = token.end();
    }
    // With nothing replaced the text is returned unchanged, with an empty map.
    if (result.originals.isEmpty())
        return {sql, {}};
    result.sql += QStringView(sql).mid(copied);
    return result;
}

} // namespace fb
