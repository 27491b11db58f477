#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class CTarnex;
class QWidget;

/// The rules every log dialog shares, worked through a dialog's own fields and buttons, so that each
/// dialog's test checks them in one line.
namespace DialogRules {

/// Adds the rows of the three refusals of the date range check: columns "start" and "end" (digits to type)
/// and "shown" (the message as DialogDriver::describe gives it, "|", the control focused after it).
void dateRefusalRows(const char *startField, const char *endField);

/// Types start and end into the two date fields, clicks ok and answers the message; answers what the message
/// showed and the control focused after it, as dateRefusalRows gives them ("no message|..." when none).
QString refuseDates(QWidget *dialog, const char *startField, const char *endField, const QString &start,
                    const QString &end, const char *ok);

/// Works the no-condition confirmation on the empty dialog that show opens, in three calls: under profile 54
/// (refused, then cancel), under BankLevel 2 (No, then Yes). ini gives the seal.ini of a profile and a level.
/// Answers one line each: the refusal, SQLStr after it, the question, "open" when No kept the dialog open,
/// SQLStr after Yes.
QStringList noConditionRule(const std::function<QByteArray(int usermode, int bankLevel)> &ini,
                            const std::function<void(CTarnex &)> &show, const char *ok, const char *cancel);

/// What noConditionRule answers for a dialog whose empty OK builds filter.
QStringList noConditionAnswers(const QString &filter);

} // namespace DialogRules
