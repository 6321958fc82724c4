#pragma once

#include <QString>

// The page cache a new database keeps in its header: 256 MB of 8 KB pages.
constexpr int kVetlanPageBuffers = 32768;

// Creates a fresh database file from the scripts of <dbDir>/schema (in name order) and, for
// the demo, <dbDir>/demo. Throws fb::Error or EVetlan; a half-made file is removed.
void CreateVetlanDatabase(const QString& path, const QString& dbDir, bool withDemo);
