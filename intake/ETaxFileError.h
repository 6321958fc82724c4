#pragma once

#include "core/EVetlan.h"

#include <QString>

// An error of one tax-service file: the callers' per-file handling shows its message and goes on with
// the next file. Line 0 means the error belongs to no line.
class ETaxFileError : public EVetlan
{
public:
    enum class Kind
    {
        CannotOpen,
        ReadFailed,
        BadDocumentCount, // КОЛДОК is no integer
        SumOverflow       // the sums of one content row no longer fit in 64 bits
    };

    ETaxFileError(Kind kind, const QString& fileName, qint64 lineNumber, const QString& message)
        : EVetlan(message), m_kind(kind), m_fileName(fileName), m_lineNumber(lineNumber)
    {
    }

    Kind kind() const { return m_kind; }
    const QString& fileName() const { return m_fileName; }
    qint64 lineNumber() const { return m_lineNumber; }

private:
    Kind m_kind;
    QString m_fileName;
    qint64 m_lineNumber;
};
