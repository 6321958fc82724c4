#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1251 by our own tables: the tax files' parser converts every field, so this must be a plain
// lookup. Every byte has a character (0x98, unassigned, is U+0098, as Windows and ICU decode it), so any
// byte string survives fromCp1251 followed by toCp1251 unchanged.
namespace text {

QString fromCp1251(QByteArrayView bytes);

// A character that Windows-1251 lacks becomes '?' (one per character, surrogate pairs included).
QByteArray toCp1251(QStringView text);

// Upper-cases Latin and Cyrillic letters of Windows-1251 bytes (ё to Ё, and the Ukrainian, Belarusian and
// Serbian letters), as the keys of the tax files are compared.
QByteArray upperCp1251(QByteArray bytes);

} // namespace text
