#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>
#include <initializer_list>
#include <span>

namespace text {

// Appends the parts with one growth of the array: a loop that builds an entry of many short parts per
// record spends on its bytes, not on an append per part. No part may lie inside the array.
inline void appendParts(QByteArray& out, std::span<const QByteArrayView> parts)
{
    qsizetype added = 0;
    for (const QByteArrayView part : parts)
        added += part.size();
    qsizetype at = out.size();
    out.resize(at + added);
    char* data = out.data();
    for (const QByteArrayView part : parts) {
        if (!part.isEmpty())
            std::memcpy(data + at, part.data(), std::size_t(part.size()));
        at += part.size();
    }
}

inline void appendParts(QByteArray& out, std::initializer_list<QByteArrayView> parts)
{
    appendParts(out, std::span<const QByteArrayView>(parts.begin(), parts.size()));
}

} // namespace text
