#pragma once

#include <QString>

#include <stdexcept>

namespace grid {

// A filter text, layout or value the grid cannot use. The message is the user's: the caller shows it.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& message, int position = -1);

    const QString& message() const { return m_message; }
    // Offset in the filter text where the fault was found; -1 when it is not tied to a place.
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

} // namespace grid
