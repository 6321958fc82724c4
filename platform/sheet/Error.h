#pragma once

#include <QString>

#include <stdexcept>

namespace sheet {

// A workbook that could not be written: its file and the reason.
class Error : public std::runtime_error
{
public:
    Error(const QString& path, const QString& reason);
    const QString& path() const { return m_path; }
    const QString& reason() const { return m_reason; }

private:
    QString m_path, m_reason;
};

} // namespace sheet
