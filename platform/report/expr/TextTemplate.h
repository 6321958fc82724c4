#pragma once

#include "platform/report/expr/Expression.h"

#include <QString>

#include <memory>
#include <vector>

namespace report {

// A text with expressions in [brackets]: the literal parts and the parsed expressions, in
// order. Brackets inside a quoted string or name of an expression do not end it.
struct TextTemplate
{
    struct Part
    {
        QString literal;
        std::unique_ptr<Node> expression; // null for a literal part
        int offset = 0;                   // of the expression's text within the whole text
    };
    std::vector<Part> parts;

    // Throws ExpressionError with the position in the whole text.
    static TextTemplate parse(const QString& text);
    bool isLiteral() const { return parts.size() <= 1 && (parts.empty() || !parts[0].expression); }
};

} // namespace report
