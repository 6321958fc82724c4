#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TDbContext;
class QWidget;

// The ID of the file registered by the format check under its name (no folder) and CRC-32
// text, empty when none.
QString FindLoadedFileId(TDbContext& ctx, const QString& filePath, const QString& crcText);
// The resource the registered file was loaded into; empty when it is not loaded or not
// registered.
QString FindLoadedFileResource(TDbContext& ctx, const QString& filePath, const QString& crcText);

struct TResourceRow
{
    QString id;
    QDate stateDate;
    QDate formingDate;
    int year = 0, month = 0;
    QString receiverName, receiverJobTitle, receiverPhone, receiverEmail;
};
// Adds the resource of a period, not yet loaded. Throws on a database error.
void InsertResource(TDbContext& ctx, const TResourceRow& row);

// Removes a resource's contents and releases its files, and its row unless debtor rows refer
// to it; all in one transaction, rolled back on an error, which is raised.
void DeleteLoadedResource(TDbContext& ctx, const QString& resourceId);
// Whether a resource of the period exists and the table has rows of it.
bool FindPeriodResource(TDbContext& ctx, const QString& table, int year, int month);
// For the debtor load: the user chooses the files; the resource of their period is found or
// made. resourceId stays empty when the user gave up or the resource could not be made.
void EnsurePeriodResource(TDbContext& ctx, const QString& prefix, QStringList& files, QString& resourceId,
                          QWidget* parent);
