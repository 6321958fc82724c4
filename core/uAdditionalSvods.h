#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QMainWindow;
class TfrmGrid;
class TVetlanState;

// One query file of query/Additional/: the item's name is the file's name without its last 6
// characters ("Отчет_s.sql" gives "Отчет"); the item opens the very file it was made from.
struct TAdditionalSvod
{
    QString name;
    QString file;
};

// The files (not folders) *.sql of the folder, in name order; none when the folder is missing.
std::vector<TAdditionalSvod> AdditionalSvods(const QString& folder);

// The parameters an additional summary asks for, of those its statement holds (occurrence names),
// once each and in the order of the questions.
QStringList AdditionalSvodQuestions(const QStringList& parameterNames);

// The program's question for one such parameter: its selection dialog; empty when cancelled.
QString AskAdditionalParameter(TVetlanState& state, const QString& parameter);

// Fills "Дополнительные своды и выборки" (miAdditionalSvods) from <program folder>/query/Additional/.
void BuildAdditionalSvodsMenu(TVetlanState& state, QMainWindow& window);

// The plain list window of one additional summary, shown as an MDI child before its query runs: when
// the file is missing or does not decipher, or the query fails, the error is thrown and the window
// stays open and empty. The parameters are asked through the state's svodQuestions.additional.
TfrmGrid* ShowAdditionalSvod(TVetlanState& state, const TAdditionalSvod& svod);
