#pragma once

#include "intake/uCommonProcs_Resources.h"

#include <QString>
#include <QStringList>

class TDbContext;
class TVetlanState;
class QWidget;
enum class TRepeatAnswer;

// Lets the user choose a folder and its files ("[APP] LastDir" of DB.ini remembers the folder);
// true when at least one file was chosen.
bool SelectTaxFiles(TDbContext& ctx, const QString& prefix, QStringList& files, int helpContext,
                    QWidget* parent);
// SelectTaxFiles of the files of the user's own territory, as the checks choose them.
bool SelectOwnTaxFiles(TVetlanState& state, QStringList& files, int helpContext, QWidget* parent);
// The prefix of the user's own territory's files.
QString OwnTaxFilePrefix(TVetlanState& state);
// Archives among the files: the warning that they must be unpacked first, the files forgotten, true.
bool RefuseArchives(QStringList& files, QWidget* parent);
// "... уже успешно проходил контроль формата ..." with its four answers.
TRepeatAnswer AskRepeatQuestion(QWidget* parent, const QString& text);
// For the debtor load: the user chooses the files and confirms the period their state date gives.
// False when he gave up or no file gives a state date.
bool ChoosePeriodFiles(TDbContext& ctx, const QString& prefix, TPeriodFiles& choice, QWidget* parent);
