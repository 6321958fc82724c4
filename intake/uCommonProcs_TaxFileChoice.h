#pragma once

#include <QString>
#include <QStringList>

class TDbContext;
class QWidget;

// Lets the user choose a folder and its files ("[APP] LastDir" of DB.ini remembers the folder);
// true when at least one file was chosen.
bool SelectTaxFiles(TDbContext& ctx, const QString& prefix, QStringList& files, int helpContext,
                    QWidget* parent);
// For the debtor load: the user chooses the files; the resource of their period is found or
// made. resourceId stays empty when the user gave up or the resource could not be made.
void EnsurePeriodResource(TDbContext& ctx, const QString& prefix, QStringList& files, QString& resourceId,
                          QWidget* parent);
