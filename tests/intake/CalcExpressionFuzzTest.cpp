// Random and hostile texts through the calculated-expression parser, with a fixed seed: no crash, hang
// or runaway recursion, and whatever is accepted is SQL of our own making that the server prepares.
#include "VetlanDbFixture.h"
#include "intake/uCalcColumns.h"
#include "intake/uResource.h"
#include "platform/fb/SqlScanner.h"
#include "platform/text/Cp1251.h"

#include <QRegularExpression>

#include <random>

namespace {

// Only the C-columns, the functions and words the generator writes, numbers, operators and parentheses.
QString foreignToken(const QString& sql)
{
    // Shape alone is not enough: C99999 matches here and is still foreign, since the digits after
    // the C must also be an indicator code.
    static const QRegularExpression column(QStringLiteral("^C\\d{5}$"));
    static const QStringList words{QStringLiteral("COALESCE"), QStringLiteral("CAST"), QStringLiteral("AS"),
                                   QStringLiteral("NUMERIC"), QStringLiteral("NULLIF")};
    for (const fb::SqlToken& token : fb::SqlScanner::scan(sql)) {
        const QString text = sql.mid(token.start, token.length);
        switch (token.kind) {
        case fb::SqlToken::Kind::Whitespace:
        case fb::SqlToken::Kind::Number:
            break;
        case fb::SqlToken::Kind::Word:
            if (words.contains(text) ||
                (column.match(text).hasMatch() && IsIndicatorCode(QStringView(text).mid(1))))
                break;
            return text;
        case fb::SqlToken::Kind::Punctuation:
            // The comma belongs to argument lists such as COALESCE(C30100, 0) and NUMERIC(18, 4);
            // a decimal comma in the typed text has become a point by now.
            if (QStringLiteral("+-*/(),").contains(text))
                break;
            return text;
        default:
            return text;
        }
    }
    // An empty result means that no foreign token was found; otherwise the first one is returned,
    // for the failure message.
    return {};
}

} // namespace

class CalcExpressionFuzzTest : public VetlanDbFixture
{
protected:
    // A refusal is a good outcome for random text, so it ends the check without any expectation.
    // Only accepted SQL is scanned and, within the sample, prepared.
    void check(const QString& text)
    {
        const std::optional<QString> sql = CalcExpressionSql(text);
        if (!sql)
            return;
        // Counted before repeats are dropped, so the same SQL accepted twice counts twice towards
        // the minimum at the end of the test.
        ++m_accepted;
        const QString foreign = foreignToken(*sql);
        // ASSERT leaves the method here, so SQL with a foreign token is reported but never sent to
        // the server.
        ASSERT_TRUE(foreign.isEmpty()) << text.toStdString() << " -> " << sql->toStdString();
        // The server sees a sample of them; each distinct text once.
        if (m_prepared >= 400 || m_seen.contains(*sql))
            return;
        m_seen.insert(*sql);
        ++m_prepared;
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        // Preparing makes the server parse the statement and resolve its columns without running
        // it, so no rows are needed in the table.
        EXPECT_NO_THROW(q.prepare(QStringLiteral("select ") + *sql + QStringLiteral(" from CONTENTS_TBL")))
            << text.toStdString() << " -> " << sql->toStdString();
        t.rollback();
    }

    int m_accepted = 0;
    int m_prepared = 0;
    QSet<QString> m_seen;
};

TEST_F(CalcExpressionFuzzTest, AcceptsOnlyWhatBecomesOurOwnSql)
{
    // The standard fixes this generator's sequence for a given seed, and the plain remainder
    // below, unlike a library distribution, adds nothing that varies between platforms. A failing
    // text therefore comes up again on the next run.
    std::mt19937 random(20240131);
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };

    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        for (int n = below(40); n > 0; --n)
            bytes += char(below(256));
        check(text::fromCp1251(bytes));
    }

    // Positions matter: 0 to 7 are operands and 8 to 13 the operators and parentheses, and the
    // draw below relies on both ranges. New entries belong after the closing parenthesis.
    const char* soup[] = {"30100", "C30110", "c40200", "50400", "1", "2,5", "0.75", "20700", "+", "-", "*",
                          "/", "(", ")", " ", "'", "\"", ";", "--", "/*", "*/", "SELECT", "FROM", "UNION",
                          "or", "x", "C", "1e3", "?", ":RES_ID", ",", ".", "\n", "rdb$database", "||"};
    const int soupSize = int(std::size(soup));
    const int operandOf[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 20000; ++i) {
        QString text;
        // Half of them drawn from the language's own tokens, which the parser mostly accepts.
        const bool own = i % 2 == 0;
        // Odd n draws an operand and even n an operator or parenthesis. Starting from 3 that may
        // give 30100, +, 1; starting from 2 it may give - and 1. The last piece, at n = 1, is an
        // operand in either case.
        for (int n = 1 + below(30); n > 0; --n)
            text += QString::fromLatin1(own ? soup[n % 2 ? operandOf[below(8)] : 8 + below(6)] : soup[below(soupSize)]);
        check(text);
    }

    // The sum, the closed nesting and the run of signs are built only from constructs the language
    // accepts in small amounts, so it is their size or depth that must get them refused.
    const QString longSum = QStringLiteral("1+").repeated(100000) + QLatin1Char('1');
    const QString deepOpen = QStringLiteral("(").repeated(100000) + QLatin1Char('1');
    const QString deepNested = QStringLiteral("(").repeated(5000) + QLatin1Char('1') + QStringLiteral(")").repeated(5000);
    const QString manySigns = QStringLiteral("-").repeated(100000) + QLatin1Char('1');
    const QString longNumber = QStringLiteral("9").repeated(100000);
    // Asked of the parser directly, because check() would let an acceptance through as readily as
    // a refusal.
    for (const QString& text : {longSum, deepOpen, deepNested, manySigns, longNumber})
        EXPECT_FALSE(CalcExpressionSql(text).has_value());
    // Within the limits, nesting is accepted and prepares.
    check(QStringLiteral("(").repeated(20) + QStringLiteral("30100") + QStringLiteral(")").repeated(20));
    // Two minus signs side by side would open a comment in SQL, so the signs must not reach the
    // server as an unbroken run.
    check(QStringLiteral("-").repeated(20) + QStringLiteral("C30100"));
    // Guards the test itself: a parser that refused everything would pass each check() without one
    // expectation being tried.
    EXPECT_GT(m_accepted, 1000);
}
