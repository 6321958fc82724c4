#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Lines of a key, ":" and a value: the text before the first ":", trimmed (empty without ":").
QString KeyOfLine(const QString& line);
// The text after the first ":", trimmed; the whole line trimmed when there is no ":".
QString ValueOfLine(const QString& line);
// The text a report variable holds for a value: quoted, its own quotes doubled.
QString ReportQuoted(const QString& value);
// An ОКТМО code as NN NNN NNN, read from that layout or from 8 or 11 digits (a settlement's 11 are
// its municipality's first 8); empty when it is in neither.
QString OktmoCodeLaidOut(const QString& text);
// "январь".."декабрь"; any other number "неизвестный месяц".
QString MonthName(int month);
// Whether the pattern matches somewhere in the text ("." matches line breaks too).
bool RegexMatch(const QString& pattern, const QString& text);
// Whether the text is a 32-bit integer in decimal, with an optional sign.
bool IsInteger(const QString& text);
// "HH:MM:SS" of an elapsed time; from 100 hours on only the last two digits of the hours.
QString ElapsedClockText(qint64 milliseconds);
// Whole seconds since the start as hours, minutes and seconds of at least two digits each.
QString ElapsedTimeText(const QString& separator, const QDateTime& start);
// The parts before each delimiter as they stand, then the rest unless it is empty or blank.
bool SplitText(const QString& text, QChar delimiter, QStringList& list);
// name=value lines: the name's value plus 1, or 1 when the name is new.
void IncCounter(QStringList* list, const QString& name);
