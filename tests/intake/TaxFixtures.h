#pragma once

#include "intake/uBookMaps.h"
#include "platform/text/Cp1251.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The IDs of the fixtures name their book and code, so that a failing comparison reads.
inline QString fixtureId(const char* book, const QString& code)
{
    return QString::fromLatin1(book) + QLatin1Char(':') + code;
}

// Text as Windows-1251 bytes, each "\n" written as the given line end.
inline QByteArray taxBytes(const QString& text, const QByteArray& lineEnd = "\r\n")
{
    QByteArray bytes = text::toCp1251(text);
    if (lineEnd != "\n")
        bytes.replace("\n", lineEnd);
    return bytes;
}

inline QString writeTaxFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    return path;
}

// A small region 46: the region, two city districts, a default-replacement target and an 11-digit
// neighbour that an 11-digit file value must never reach.
inline TBookMaps fixtureBooks()
{
    TBookMaps maps;
    for (const char* code : {"0", "01.11"})
        maps.add(TBook::Okved, QString::fromLatin1(code), fixtureId("OKVED", QString::fromLatin1(code)));
    for (const char* code : {"0", "18210102010010000110", "18210601030100000110"})
        maps.add(TBook::Kbk, QString::fromLatin1(code), fixtureId("KBK", QString::fromLatin1(code)));
    for (const char* code : {"46 000 000", "46 701 000", "46 702 000", "46 999 000", "46 701 123"})
        maps.add(TBook::Oktmo, QString::fromLatin1(code), fixtureId("OKTMO", QString::fromLatin1(code)));
    for (const char* code : {"0", "2"})
        maps.add(TBook::Category, QString::fromLatin1(code), fixtureId("CAT", QString::fromLatin1(code)));
    for (const char* code : {"0", "1"})
        maps.add(TBook::Status, QString::fromLatin1(code), fixtureId("ST", QString::fromLatin1(code)));
    return maps;
}

// A file of `count` documents, each of one legal-entity debtor of the demo books with the same КБК,
// ОКТМО and ОКВЭД, and a header.
inline QByteArray legalDebtorDocuments(int count)
{
    QByteArray out = taxBytes(QStringLiteral("ИдФайл:6500**20240301100001\nКолДок:%1\n@@@\n").arg(count));
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += taxBytes(QStringLiteral("ИдДок:%1\nДатаДок:01.02.2024\n").arg(i)) + "60400:" + n + "\r\n60500:" +
               taxBytes(QStringLiteral("ООО \"Должник №%1\"").arg(i)) +
               "\r\n60600:1\r\n60700:18210102010011000110\r\n60800:65701000\r\n60900:47.11\r\n70000:" + n +
               ".00\r\n@@@\r\n";
    }
    return out;
}
