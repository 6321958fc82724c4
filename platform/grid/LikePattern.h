#pragma once

#include <QString>
#include <QStringMatcher>
#include <QStringView>

namespace grid {

// An SQL LIKE pattern: '%' matches any run of characters, '_' exactly one; case-sensitive, no escape.
// The common shapes (no wildcard, only '_', 'text%', '%text', '%text%') match without backtracking, so
// that a filter of many such clauses stays cheap per row.
class LikePattern
{
public:
    LikePattern() = default;
    explicit LikePattern(const QString& pattern);

    bool matches(QStringView text) const;

private:
    enum class Shape
    {
        Exact,
        Length,
        Prefix,
        Suffix,
        Contains,
        General
    };
    Shape m_shape = Shape::Exact;
    QString m_pattern; // the literal part for the simple shapes
    qsizetype m_length = 0;
    // '%text%': its skip table is made once, not for every row as a plain search makes it.
    QStringMatcher m_matcher;
};

} // namespace grid
