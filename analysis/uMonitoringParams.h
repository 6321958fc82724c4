#pragma once

#include "core/uParameterQuestion.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// How the parameters are put to the user; the program's are its dialogs.
class IMonitoringAsker
{
public:
    virtual ~IMonitoringAsker() = default;
    // The chosen ID or code, or the typed limit; empty when cancelled.
    virtual QString ask(const TParameterQuestion& parameter) = 0;
    virtual void showMessage(const QString& text, const QString& caption) = 0;
};

// (parameter, value), in the order asked.
using TMonitoringValues = std::vector<std::pair<QString, QString>>;

// Asks each of ParameterQuestions that the statement holds (its occurrence names), once, in their
// order. Nothing when the user cancelled one or typed a limit that is no integer (after the
// message): the document stops there. A limit is given without blanks.
std::optional<TMonitoringValues> AskMonitoringParameters(const QStringList& occurrences,
                                                         IMonitoringAsker& asker);
