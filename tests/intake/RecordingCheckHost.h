#pragma once

#include "intake/uFormatCheck.h"

#include <QStringList>

#include <deque>

// A check's host that answers the repeat questions from a list (then Yes to all) and keeps what it was
// asked and told.
class TRecordingHost : public ICheckHost
{
public:
    TRepeatAnswer askRepeat(const QString& text) override
    {
        questions << text;
        if (answers.empty())
            return TRepeatAnswer::YesToAll;
        const TRepeatAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void fileFailed(const QString& text) override { failures << text; }

    std::deque<TRepeatAnswer> answers;
    QStringList questions, failures;
};
