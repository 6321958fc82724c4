#pragma once

#include <QString>

#include <stdexcept>

namespace report {

// The one error type of the report engine. text() is the whole message the user is shown;
// the fields say where it arose.
class Error : public std::runtime_error
{
public:
    enum class Kind
    {
        Template,   // the template file is not well-formed or not of our format
        Expression, // an expression does not parse or cannot be evaluated
        Data,       // a data set or field that the template names is missing
        File,       // a file cannot be read or written, or is not of our format
    };

    Error(Kind kind, QString text, QString object = {}, int line = 0);

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    // The template object (or band, or variable) the error belongs to; empty when none.
    const QString& object() const { return m_object; }
    // The line of the template file, 0 when unknown.
    int line() const { return m_line; }

private:
    Kind m_kind;
    QString m_text;
    QString m_object;
    int m_line;
};

} // namespace report
