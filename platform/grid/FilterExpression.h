#pragma once

#include <QString>

#include <memory>

namespace fb {
class DataSet;
}

namespace grid {

namespace detail {
struct FilterNode;
struct FilterPredicate;
} // namespace detail

// The local filter language of list windows, evaluated over the fetched rows of a data set; it never
// reaches SQL. Conditions compare operands with = <> < > <= >=, match them with LIKE ('%' any run, '_'
// one character; case-sensitive), test them with "= NULL" and "<> NULL", and combine with AND, OR, NOT and
// parentheses; keywords in any case. An operand is a field, [in brackets] or a bare name, a 'text' ('' for
// a quote), a number, NULL or Substring(operand, start, count).
//
// A field compared with a literal compares in the field's type: the literal must read as a number, a date
// (dd.MM.yyyy) or a time for such a field, else bind() refuses the text. A null value passes no
// comparison; "= NULL" also passes a text that is empty or blank.
class FilterExpression
{
public:
    FilterExpression(); // empty: every row passes
    ~FilterExpression();
    FilterExpression(const FilterExpression&);
    FilterExpression& operator=(const FilterExpression&);
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    // Throws grid::Error on a text that is not well formed.
    static FilterExpression parse(const QString& text);

    bool isEmpty() const { return !m_tree; }
    const QString& text() const { return m_text; }

    // Finds the fields by name (case-insensitive) and reads the literals in their fields' types. Throws
    // grid::Error naming the field or value it cannot use; the expression is then unbound.
    void bind(const fb::DataSet& dataSet);
    bool isBound() const { return isEmpty() || m_bound; }
    // row: an index among all rows of the data set it was bound to.
    bool matches(const fb::DataSet& dataSet, int row) const;

private:
    QString m_text;
    std::shared_ptr<const detail::FilterNode> m_tree;
    std::shared_ptr<const detail::FilterPredicate> m_bound;
};

} // namespace grid
