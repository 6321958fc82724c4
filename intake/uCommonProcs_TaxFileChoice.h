#pragma once

#include "intake/uCommonProcs_Resources.h"

#include <QString>
#include <QStringList>

class TDbContext;
class QWidget;

// Lets the user choose a folder and its files ("[APP] LastDir" of DB.ini remembers the folder);
// true when at least one file was chosen.
bool SelectTaxFiles(TDbContext& ctx, const QString& prefix, QStringList& files, int helpContext,
                    QWidget* parent);
// For the debtor load: the user chooses the files and confirms the period their state date gives.
// False when he gave up or no file gives a state date.
bool ChoosePeriodFiles(TDbContext& ctx, const QString& prefix, TPeriodFiles& choice, QWidget* parent);
