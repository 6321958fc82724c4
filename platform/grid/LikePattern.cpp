/*
 * Sorts a pattern into a shape once, in the constructor, so that matches() can run a plain string
 * comparison for the simple ones. Only patterns that fit none of them reach the wildcard loop at
 * the end of matches().
 */
#include "platform/grid/LikePattern.h"

namespace grid {

LikePattern::LikePattern(const QString& pattern)
{
    const qsizetype percents = pattern.count(u'%');
    const qsizetype unders = pattern.count(u'_');
    const qsizetype size = pattern.size();
    // An empty pattern lands here and matches only empty text. A lone "%" becomes a prefix with no
    // text, which matches everything.
    if (percents == 0 && unders == 0) {
        m_shape = Shape::Exact;
        m_pattern = pattern;
    } else if (percents == 0 && unders == size) {
        m_shape = Shape::Length;
        m_length = size;
    } else if (unders == 0 && percents == 1 && pattern.endsWith(u'%')) {
        m_shape = Shape::Prefix;
        m_pattern = pattern.left(size - 1);
    } else if (unders == 0 && percents == 1 && pattern.startsWith(u'%')) {
        m_shape = Shape::Suffix;
        m_pattern = pattern.mid(1);
    } else if (unders == 0 && percents == 2 && size >= 2 && pattern.startsWith(u'%') &&
               pattern.endsWith(u'%')) {
        m_shape = Shape::Contains;
        m_pattern = pattern.mid(1, size - 2);
        m_matcher.setPattern(m_pattern);
    } else {
        m_shape = Shape::General;
        m_pattern = pattern;
    }
}

bool LikePattern::matches(QStringView text) const
{
    switch (m_shape) {
    case Shape::Exact:
        return text == m_pattern;
    case Shape::Length:
        return text.size() == m_length;
    case Shape::Prefix:
        return text.startsWith(m_pattern);
    case Shape::Suffix:
        return text.endsWith(m_pattern);
    case Shape::Contains:
        // "%%" leaves an empty literal, which fits any text.
        return m_pattern.isEmpty() || m_matcher.indexIn(text) >= 0;
    case Shape::General:
        break;
    }
    // Greedy with a return to the last '%': each '%' is revisited at most once per text position.
    const qsizetype n = text.size(), m = m_pattern.size();
    // star is the last '%' passed and mark the text position its run ends at. For "%b_d" on
    // "abbcd", the 'b' at 1 fails when 'd' meets 'c'; mark moves to 2 and the rest matches.
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < n) {
        // '%' is excluded first, so that a percent sign in the text is not taken as a literal
        // match for the wildcard.
        if (j < m && m_pattern[j] != u'%' && (m_pattern[j] == u'_' || m_pattern[j] == text[i])) {
            ++i;
            ++j;
        } else if (j < m && m_pattern[j] == u'%') {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up; what remains of the pattern may only be '%', each standing for an empty
    // run.
    while (j < m && m_pattern[j] == u'%')
        ++j;
    return j == m;
}

} // namespace grid
