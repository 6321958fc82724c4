#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// The standard CRC-32 (ISO-HDLC, IEEE 802.3, zlib: reflected polynomial 0xEDB88320), by which a
// tax-service file is recognised together with its name.

// The 256-entry table, built once (by InitCRC32Table or on first use), safe from any thread.
void InitCRC32Table();
const std::array<quint32, 256>& CRC32Table();

// The running register over the bytes: v = (v >> 8) xor table[(v xor b) and 0xFF] for each byte. A
// whole checksum starts from 0xFFFFFFFF and ends xor 0xFFFFFFFF.
quint32 UpdateCRC32(quint32 value, const void* buffer, qint64 length);

// The checksum of the whole file, read through one 65536-byte buffer from a file opened for reading
// only (so a read-only file, or one another program holds open, is hashed too). Throws EVetlan when
// the file cannot be opened or read.
quint32 FileCRC32(const QString& fileName);

// The checksum as callers write it: 8 upper-case hexadecimal digits.
QString CRC32Text(quint32 crc);
