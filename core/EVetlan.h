#pragma once

#include <QString>

#include <stdexcept>

// An error of the program's own, with the text the user is shown.
class EVetlan : public std::runtime_error
{
public:
    explicit EVetlan(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The text of an error of any layer, as the user and the log see it: the program's own message, the
// engine's text, or what a library said.
QString ErrorMessage(const std::exception& e);
