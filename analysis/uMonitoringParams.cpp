/*
 * Collects the values for a statement's parameters by asking the user for each, and gives up at
 * the first one that brings no usable answer.
 */
#include "analysis/uMonitoringParams.h"

#include "core/uCommonProcs_Text.h"

#include <QRegularExpression>

std::optional<TMonitoringValues> AskMonitoringParameters(const QStringList& occurrences,
                                                         IMonitoringAsker& asker)
{
    TMonitoringValues values;
    for (const TParameterQuestion& p : ParameterQuestions()) {
        if (!occurrences.contains(p.Name, Qt::CaseInsensitive))
            continue;
        QString value = asker.ask(p);
        if (p.Choice == TParameterChoice::Limit) {
            static const QRegularExpression blanks(QStringLiteral("\\s"));
            value.remove(blanks);
            // An empty limit skips the number check, so a cancelled question ends without the
            // message.
            if (!value.isEmpty() && !IsInteger(value)) {
                asker.showMessage(QStringLiteral("Лимит должен быть целым числом!"),
                                  QStringLiteral("Сообщение"));
                return std::nullopt;
            }
        }
        if (value.isEmpty())
            return std::nullopt;
        if (p.Chars > 0)
            value = value.left(p.Chars);
        values.emplace_back(p.Name, value);
    }
    // A statement without known parameters gives an empty list, which is not the same as no
    // result.
    return values;
}
