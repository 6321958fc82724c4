#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The dialog that asks a parameter of a document's query.
enum class TMonitoringChoice
{
    Resource,
    Kbk,
    Oktmo,
    Status,
    Category,
    Okved,
    Limit // an input box
};

// A parameter a document's query may hold, and how it is asked.
struct TMonitoringParameter
{
    QString Name;
    TMonitoringChoice Choice;
    QString Label;       // the resource choice's caption
    QString Filter;      // the КБК or ОКТМО choice's extra filter
    bool WantId = false; // else the code
    int Chars = 0;       // the answer's first characters, 0: whole
};

// Every parameter a document may ask, in the order they are asked.
const std::vector<TMonitoringParameter>& MonitoringParameters();

// How the parameters are put to the user; the program's are its dialogs.
class IMonitoringAsker
{
public:
    virtual ~IMonitoringAsker() = default;
    // The chosen ID or code, or the typed limit; empty when cancelled.
    virtual QString ask(const TMonitoringParameter& parameter) = 0;
    virtual void showMessage(const QString& text, const QString& caption) = 0;
};

// (parameter, value), in the order asked.
using TMonitoringValues = std::vector<std::pair<QString, QString>>;

// Asks each parameter of the catalogue that the statement holds (its occurrence names), once, in the
// catalogue's order. Nothing when the user cancelled one or typed a limit that is no integer (after the
// message): the document stops there. A limit is given without blanks.
std::optional<TMonitoringValues> AskMonitoringParameters(const QStringList& occurrences,
                                                         IMonitoringAsker& asker);
