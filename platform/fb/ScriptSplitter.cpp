/*
 * Cuts a script into statements by walking the scanner's tokens rather than raw characters, so a
 * terminator inside a string, comment or quoted name does not split anything. The walk gathers the
 * tokens that are neither blank nor comment; at a terminator the statement is cut from the script,
 * classified and stored. SET TERM takes effect in the middle of the walk, because each token is
 * compared with the terminator in force at that moment. The first error ends the walk and keeps
 * the statements already stored.
 */
#include "platform/fb/ScriptSplitter.h"

#include "platform/fb/SqlScanner.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

namespace fb {

namespace {

using TokenKind = SqlToken::Kind;

// Settings of isql itself; the runner sets up its connection on its own.
constexpr QStringView kIsqlSettings[] = {
    u"AUTODDL", u"BAIL", u"BLOBDISPLAY", u"COUNT", u"ECHO", u"HEADING",  u"LIST",
    u"NAMES",   u"PLAN", u"PLANONLY",    u"STATS", u"TIME", u"WARNINGS", u"WNG",
};

class Splitter
{
public:
    // Keeps a reference to the script, which must outlive the splitter.
    explicit Splitter(const QString& script) : m_script(script), m_tokens(SqlScanner::scan(script)) {}

    // Meant for one call per object, since the result is moved out at the end.
    ScriptSplit run()
    {
        int line = 1;
        for (size_t i = 0; i < m_tokens.size() && m_result.ok();) {
            const SqlToken& token = m_tokens[i];
            // The line is still that of the token's start here, so an unclosed comment is reported
            // where it opens.
            if (token.unterminated) {
                fail(line, unterminatedWhat(token.kind));
                break;
            }
            // Skipping these tokens loses no line break: handleSet() cuts a new terminator at the
            // first blank, so it holds no newline.
            if (const size_t count = terminatorAt(i)) {
                finishStatement();
                i += count;
                continue;
            }
            if (!token.isTrivia()) {
                if (m_code.empty())
                    m_line = line;
                m_code.push_back(&token);
            }
            // Newlines count in every other token, as strings and block comments can span lines
            // too.
            line += int(text(token).count(u'\n'));
            ++i;
        }
        // The last statement needs no terminator.
        if (m_result.ok())
            finishStatement();
        return std::move(m_result);
    }

private:
    QStringView text(const SqlToken& token) const
    {
        return QStringView(m_script).mid(token.start, token.length);
    }

    bool isWord(size_t i, QStringView word) const
    {
        return i < m_code.size() && m_code[i]->kind == TokenKind::Word &&
               text(*m_code[i]).compare(word, Qt::CaseInsensitive) == 0;
    }

    // How many tokens the terminator takes at token i, 0 when it is not there. It may span several
    // tokens (!! is two punctuation marks) but never starts or ends inside one.
    size_t terminatorAt(size_t i) const
    {
        // With the terminator !! two marks of length 1 add up to 2 and the result is 2. A word of
        // length 3 overshoots to 3, which is a mismatch.
        qsizetype covered = 0;
        size_t k = i;
        while (covered < m_terminator.size() && k < m_tokens.size())
            covered += m_tokens[k++].length;
        if (covered != m_terminator.size())
            return 0;
        const QStringView candidate = QStringView(m_script).mid(m_tokens[i].start, covered);
        return candidate.compare(m_terminator, Qt::CaseInsensitive) == 0 ? k - i : 0;
    }

    void finishStatement()
    {
        // Doubled terminators and stretches holding just comments yield no statement.
        if (m_code.empty())
            return;
        // Cutting from the first to the last code token drops the comments around the statement
        // but keeps those inside it.
        const qsizetype start = m_code.front()->start;
        const qsizetype end = m_code.back()->end();
        ScriptStatement statement{ScriptStatement::Kind::Sql, m_script.mid(start, end - start), m_line};

        // COMMIT and ROLLBACK get their kinds alone or with WORK; a longer form such as COMMIT
        // RETAIN stays plain Sql and goes to the engine as written.
        if (isWord(0, u"SET"))
            handleSet(statement);
        else if (isWord(0, u"CONNECT"))
            fail(m_line, QStringLiteral("CONNECT is not allowed in a script: it runs on an open connection"));
        else if (isWord(0, u"CREATE") && (isWord(1, u"DATABASE") || isWord(1, u"SCHEMA")))
            fail(m_line,
                 QStringLiteral("CREATE DATABASE is not allowed in a script: it runs on an open connection"));
        else if (isWord(0, u"COMMIT") && (m_code.size() == 1 || (m_code.size() == 2 && isWord(1, u"WORK"))))
            statement.kind = ScriptStatement::Kind::Commit;
        else if (isWord(0, u"ROLLBACK") && (m_code.size() == 1 || (m_code.size() == 2 && isWord(1, u"WORK"))))
            statement.kind = ScriptStatement::Kind::Rollback;

        // An emptied text marks a statement that handleSet() has consumed.
        if (m_result.ok() && !statement.text.isEmpty())
            m_result.statements.push_back(std::move(statement));
        m_code.clear();
    }

    // Empties the statement's text when it is for isql alone.
    void handleSet(ScriptStatement& statement)
    {
        // For "SET TERM ^ ;" the tokens are SET, TERM and ^, so the terminator becomes ^. In the
        // later "SET TERM ; ^" the semicolon is an ordinary token and becomes the terminator
        // again.
        if (isWord(1, u"TERM") || isWord(1, u"TERMINATOR")) {
            // SET TERM <new> <old> ends with the old terminator, so only <new> is left here.
            const QStringView rest = QStringView(m_script)
                                         .mid(m_code[1]->end(), m_code.back()->end() - m_code[1]->end())
                                         .trimmed();
            const auto blank = std::find_if(rest.begin(), rest.end(), [](QChar c) { return c.isSpace(); });
            const QString terminator = rest.first(blank - rest.begin()).toString();
            if (terminator.isEmpty())
                fail(m_line, QStringLiteral("SET TERM without a new terminator"));
            else
                m_terminator = terminator;
            statement.text.clear();
            return;
        }
        if (isWord(1, u"SQL") && isWord(2, u"DIALECT")) {
            statement.text.clear();
            return;
        }
        // Other SET statements, such as SET GENERATOR, match no name here and keep their text.
        const bool setting = std::any_of(std::begin(kIsqlSettings), std::end(kIsqlSettings),
                                         [&](QStringView name) { return isWord(1, name); });
        if (setting)
            statement.text.clear();
    }

    static QString unterminatedWhat(TokenKind kind)
    {
        switch (kind) {
        case TokenKind::BlockComment:
            return QStringLiteral("Unterminated block comment");
        case TokenKind::String:
            return QStringLiteral("Unterminated string literal");
        // Covers a quoted parameter (:"name) as well as a quoted identifier.
        default:
            return QStringLiteral("Unterminated quoted identifier");
        }
    }

    // Setting the error turns ok() false, which stops the loop in run() and keeps the current
    // statement out of the result.
    void fail(int line, QString error)
    {
        m_result.error = std::move(error);
        m_result.errorLine = line;
    }

    const QString& m_script;
    // Const, because m_code points into it and a reallocation would leave those pointers dangling.
    const std::vector<SqlToken> m_tokens;
    QString m_terminator = QStringLiteral(";");
    std::vector<const SqlToken*> m_code; // non-trivia tokens of the statement being read
    int m_line = 0;
    ScriptSplit m_result;
};

} // namespace

ScriptSplit splitScript(const QString& script)
{
    return Splitter(script).run();
}

} // namespace fb
