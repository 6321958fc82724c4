#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

class TDbContext;

enum class TBook
{
    Okved,
    Kbk,
    Oktmo,
    Category,
    Status
};

// The code=ID lists of the reference books that a load reads once, for the record builder. Keys are
// Windows-1251 bytes upper-cased (the books' lists compare codes without regard to case); the first ID
// of a repeated code wins, as in those lists.
class TBookMaps
{
public:
    // ОКВЭД codes are kept without their dots (a file's code is cut to the grouping length, so codes
    // longer than it never match), ОКТМО codes without their blanks.
    void add(TBook book, QStringView code, const QString& id);
    void add(TBook book, QByteArrayView code, const QString& id);

    const QHash<QByteArray, QString>& map(TBook book) const { return m_maps[static_cast<int>(book)]; }
    // The code of an ID as the book lists it, for the messages that name a record's codes; none when the
    // book has no such ID.
    std::optional<QString> codeOf(TBook book, const QString& id) const;
    // The key a book's code is kept under.
    static QByteArray keyOf(TBook book, QByteArrayView code);

private:
    void addKey(TBook book, QByteArrayView code, const QString& id);

    std::array<QHash<QByteArray, QString>, 5> m_maps;
    std::array<QHash<QString, QString>, 5> m_codes; // ID = code as listed
};

// Reads the five books a load and the format check resolve codes with, logging each. Throws when a book
// cannot be read.
void LoadBookMaps(TDbContext& ctx, TBookMaps& maps, bool logOkato = true);
