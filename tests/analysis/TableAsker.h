#pragma once

#include "analysis/uMonitoringParams.h"

#include <QMap>
#include <QStringList>

#include <vector>

// Answers each parameter of a document from its table (empty: cancelled), remembering each question as
// it was put and every message.
class TTableAsker : public IMonitoringAsker
{
public:
    QMap<QString, QString> answers;
    QStringList asked, messages;
    std::vector<TParameterQuestion> questions;

    QString ask(const TParameterQuestion& p) override
    {
        asked << p.Name;
        questions.push_back(p);
        return answers.value(p.Name);
    }
    void showMessage(const QString& text, const QString& caption) override
    {
        messages << caption + QStringLiteral(": ") + text;
    }
};
