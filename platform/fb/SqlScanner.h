#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace fb {

struct SqlToken
{
    enum class Kind
    {
        Whitespace,
        LineComment, // from "--" up to, not including, the line break
        BlockComment,
        String,           // '...' and the alternate quoting q'{...}'
        QuotedIdentifier, // "..."
        Word,             // identifier or keyword
        Number,
        Parameter,   // :NAME, :"Name" or ?
        Punctuation, // one character
    };

    Kind kind = Kind::Punctuation;
    qsizetype start = 0;
    qsizetype length = 0;
    // A string, quoted identifier (also in :"Name") or block comment running to the end of the text.
    bool unterminated = false;

    qsizetype end() const { return start + length; }
    bool isTrivia() const
    {
        return kind == Kind::Whitespace || kind == Kind::LineComment || kind == Kind::BlockComment;
    }
};

// Tokenizer of Firebird 3 SQL (dialect 3). Tokens cover the text without gaps.
// The scanner keeps a view: the text must outlive it.
class SqlScanner
{
public:
    explicit SqlScanner(QStringView sql) : m_sql(sql) {}

    bool atEnd() const { return m_pos >= m_sql.size(); }
    // Precondition: !atEnd().
    SqlToken next();

    static std::vector<SqlToken> scan(QStringView sql);

private:
    bool skipQuoted(QChar quote);
    void skipWord();
    void skipNumber();

    QStringView m_sql;
    qsizetype m_pos = 0;
};

// The name a quoted identifier token stands for: quotes removed, "" unescaped.
QString unquoteIdentifier(QStringView quoted);

struct ParsedParameters
{
    QString sql;
    // One per occurrence, in order: unquoted names upper-cased, quoted ones as written, "" for ?.
    QStringList names;
};

// Replaces each :NAME parameter by ?. PSQL variables (:var after the header of EXECUTE BLOCK, and
// anywhere in the DDL of a procedure, function, trigger or package) stay as they are.
[[nodiscard]] ParsedParameters parseParameters(const QString& sql);

struct ShortenedIdentifiers
{
    QString sql;
    // Placeholder (unquoted) -> original identifier (unquoted, unescaped).
    QHash<QString, QString> originals;
};

// Firebird 3 refuses identifiers over 31 UTF-8 bytes. Replaces each longer quoted identifier by
// a short ASCII placeholder, the same one for every use of the same identifier.
[[nodiscard]] ShortenedIdentifiers shortenLongIdentifiers(const QString& sql, int maxBytes = 31);

} // namespace fb
