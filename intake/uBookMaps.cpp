#include "intake/uBookMaps.h"

#include "platform/text/Cp1251.h"

QByteArray TBookMaps::keyOf(TBook book, QByteArrayView code)
{
    QByteArray key = text::upperCp1251(code.toByteArray());
    if (book == TBook::Okved)
        key.replace('.', QByteArrayView());
    else if (book == TBook::Oktmo)
        key.replace(' ', QByteArrayView());
    return key;
}

void TBookMaps::addKey(TBook book, QByteArrayView code, const QString& id)
{
    QHash<QByteArray, QString>& map = m_maps[static_cast<int>(book)];
    const QByteArray key = keyOf(book, code);
    if (!map.contains(key))
        map.insert(key, id);
}

void TBookMaps::add(TBook book, QByteArrayView code, const QString& id)
{
    m_codes[static_cast<int>(book)].insert(id, text::fromCp1251(code));
    addKey(book, code, id);
}

void TBookMaps::add(TBook book, QStringView code, const QString& id)
{
    m_codes[static_cast<int>(book)].insert(id, code.toString());
    addKey(book, QByteArrayView(text::toCp1251(code)), id);
}

std::optional<QString> TBookMaps::codeOf(TBook book, const QString& id) const
{
    const QHash<QString, QString>& codes = m_codes[static_cast<int>(book)];
    const auto it = codes.constFind(id);
    if (it == codes.constEnd())
        return std::nullopt;
    return *it;
}
