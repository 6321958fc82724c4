/*
 * Splits a text at its square brackets into literal runs and parsed expressions in one
 * left-to-right scan, handing each bracket's content to parseExpression and shifting the position
 * of a fault to count from the start of the whole text.
 */
#include "platform/report/expr/TextTemplate.h"

namespace report {

TextTemplate TextTemplate::parse(const QString& text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        const int open = i++;
        QChar quote;
        while (i < text.size()) {
            const QChar c = text[i];
            // A doubled quote closes the string and opens it again at once, so it needs no case of
            // its own.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char(']')) {
                break;
            }
            ++i;
        }
        if (i >= text.size())
            throw ExpressionError{QStringLiteral("не закрыта скобка [ выражения"), open};
        if (!literal.isEmpty()) {
            t.parts.push_back({literal, nullptr, 0});
            literal.clear();
        }
        const QString inner = text.mid(open + 1, i - open - 1);
        Part part;
        part.offset = open + 1;
        try {
            part.expression = parseExpression(inner);
        } catch (ExpressionError& e) {
            // For "No [x y]" the inner text begins at 4, so a fault at 2 inside it is rethrown as
            // 6.
            e.position += part.offset;
            throw;
        }
        if (part.expression)
            t.parts.push_back(std::move(part));
        ++i;
    }
    if (!literal.isEmpty())
        t.parts.push_back({literal, nullptr, 0});
    return t;
}

} // namespace report
