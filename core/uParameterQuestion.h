#pragma once

#include <QString>

#include <vector>

// The dialog that asks a parameter of a query.
enum class TParameterChoice
{
    Resource,
    Kbk,
    Oktmo,
    Status,
    Category,
    Okved,
    Limit // an input box
};

// A parameter a query may hold, and how it is asked.
struct TParameterQuestion
{
    QString Name;
    TParameterChoice Choice;
    QString Label;       // the resource choice's caption
    QString Filter;      // the КБК or ОКТМО choice's extra filter
    bool WantId = false; // else the code
    int Chars = 0;       // the answer's first characters, 0: whole
};

// Every parameter a query may ask, in the order a document asks them.
const std::vector<TParameterQuestion>& ParameterQuestions();
// The question of that name (exact), or none.
const TParameterQuestion* FindParameterQuestion(const QString& name);
