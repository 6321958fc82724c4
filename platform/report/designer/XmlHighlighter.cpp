/*
 * Colours XML text block by block as Qt asks. The constructor sets up patterns with their formats,
 * and highlightBlock applies them in that order, then paints comments over the result, passing an
 * open comment on to the next block through the block state.
 */
#include "platform/report/designer/XmlHighlighter.h"

namespace report {

XmlHighlighter::XmlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    QTextCharFormat element, attribute, value, expression;
    element.setForeground(QColor(0x00, 0x33, 0x99));
    element.setFontWeight(QFont::Bold);
    attribute.setForeground(QColor(0x99, 0x33, 0x00));
    value.setForeground(QColor(0x00, 0x77, 0x00));
    expression.setForeground(QColor(0x80, 0x00, 0x80));
    expression.setBackground(QColor(0xf4, 0xec, 0xf8));
    m_comment.setForeground(Qt::gray);
    m_comment.setFontItalic(true);
    // The order of the rules is part of the result, for a later format replaces an earlier one. A
    // value therefore covers anything like name= inside it, and an [expression] stands out within
    // its value.
    m_rules.push_back({QRegularExpression(QStringLiteral("</?[A-Za-z_][\\w.-]*|/?>")), element});
    m_rules.push_back({QRegularExpression(QStringLiteral("\\b[A-Za-z_][\\w.-]*(?=\\s*=)")), attribute});
    m_rules.push_back({QRegularExpression(QStringLiteral("\"[^\"]*\"|'[^']*'(?=[\\s/>])")), value});
    m_rules.push_back({QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")), expression});
}

void XmlHighlighter::highlightBlock(const QString& text)
{
    for (const Rule& rule : m_rules) {
        auto it = rule.pattern.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), rule.format);
        }
    }
    // Comments may span lines: state 1 is "inside a comment".
    int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QStringLiteral("<!--")));
    // Reset first, so that a block in which the comment ends doesn't pass state 1 on.
    setCurrentBlockState(0);
    while (start >= 0) {
        const int end = int(text.indexOf(QStringLiteral("-->"), start));
        if (end < 0) {
            setFormat(start, int(text.size()) - start, m_comment);
            setCurrentBlockState(1);
            break;
        }
        // The 3 takes in the closing mark: in "a <!--b--> c" start is 2 and end is 7, so 8
        // characters are coloured and the search goes on from 10.
        setFormat(start, end + 3 - start, m_comment);
        start = int(text.indexOf(QStringLiteral("<!--"), end + 3));
    }
}

} // namespace report
