#pragma once

#include <QString>

// Creates a fresh database file from the scripts of <dbDir>/schema (in name order) and, for
// the demo, <dbDir>/demo. Throws fb::Error or EVetlan; a half-made file is removed.
void CreateVetlanDatabase(const QString& path, const QString& dbDir, bool withDemo);
