/*
 * Scans SQL text with one regular expression instead of parsing it, and words the conditions that
 * restrict rows as lines for a reader. describe() takes the matches in text order, chooses the
 * wording by the alternative that matched and gets field titles from ColumnDictionary. lastEnd and
 * lastValue carry over from match to match, so that one pattern searched in two fields becomes a
 * single line.
 */
#include "FilterConditions.h"

#include "ColumnDictionary.h"

#include <QRegularExpression>

namespace {

// The dialogs' bounds for a date nobody typed.
bool isOpenStart(const QString &date)
{
    // Plain text comparison orders dates correctly only while they are written year first with
    // zero padding, as in 1980-01-01.
    return date.isEmpty() || date <= QLatin1String("1980-01-01");
}

bool isOpenEnd(const QString &date)
{
    return date.isEmpty() || date >= QLatin1String("3000-01-01");
}

QString operatorPattern(QString like)
{
    return like.replace(u'%', u'*').replace(u'_', u'?');
}

QString fieldTitle(const QString &table, QString column)
{
    // Drops a table or alias prefix, so "a.Opcode" is looked up as "Opcode".
    const qsizetype dot = column.lastIndexOf(u'.');
    if (dot >= 0)
        column = column.mid(dot + 1);
    return ColumnDictionary::title(table, column);
}

} // namespace

QStringList FilterConditions::describe(const QString &filter, const QString &table)
{
    // One expression for every condition form the dialogs write, found left to right: a range, a list of
    // quoted values, a pattern, a comparison with a quoted value.
    static const QRegularExpression condition(
        QStringLiteral(R"(([A-Za-z_][\w.]*)\s+between\s+'([^']*)'\s+and\s+'([^']*)')"
                       R"(|([A-Za-z_][\w.]*)\s+in\s*\(\s*('[^)]*)\))"
                       R"(|([A-Za-z_][\w.]*)\s+like\s*'([^']*)')"
                       R"(|([A-Za-z_][\w.]*)\s*(>=|<=|<>|=|>|<)\s*'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);
    // Tested on the text between two matches: a lone "or", with at most one closing and one
    // opening parenthesis, joins them; an "and" does not.
    static const QRegularExpression orBetween(QStringLiteral(R"(^\s*\)?\s*or\s*\(?\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    QString lastValue;
    qsizetype lastEnd = -1;
    auto add = [&lines](const QString &line) {
        if (!lines.contains(line))
            lines.append(line);
    };
    for (auto it = condition.globalMatch(filter); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool follows =
            lastEnd >= 0 && orBetween.match(filter.mid(lastEnd, m.capturedStart() - lastEnd)).hasMatch();
        lastEnd = m.capturedEnd();
        // Groups 1, 4, 6 and 8 hold the field name of their own alternative, so the one that is
        // not empty tells which form matched. A comparison with an unquoted number matches none
        // and gives no line.
        if (m.capturedLength(1) > 0) {
            const QString from = m.captured(2);
            const QString to = m.captured(3);
            if (isOpenStart(from) && isOpenEnd(to))
                continue;
            const QString title = fieldTitle(table, m.captured(1));
            if (isOpenStart(from))
                add(title + QStringLiteral(": 至 ") + to);
            else if (isOpenEnd(to))
                add(title + QStringLiteral(": ") + from + QStringLiteral(" 起"));
            else
                add(title + QStringLiteral(": ") + from + QStringLiteral(" 至 ") + to);
        } else if (m.capturedLength(4) > 0) {
            QStringList values;
            // "'1','2'" becomes "1、2".
            for (const QString &v : m.captured(5).split(u',', Qt::SkipEmptyParts)) {
                const QString value = v.trimmed().remove(u'\'');
                if (!value.isEmpty())
                    values.append(value);
            }
            add(fieldTitle(table, m.captured(4)) + QStringLiteral(": ") + values.join(QStringLiteral("、")));
        } else if (m.capturedLength(6) > 0) {
            const QString value = m.captured(7);
            if (value.isEmpty() || value.count(u'%') == value.size())
                continue;
            const QString title = fieldTitle(table, m.captured(6));
            // "Opcode like '1001' or opName like '1001'": one value typed once, looked for in two fields.
            if (follows && value == lastValue && !lines.isEmpty()) {
                QString &previous = lines.last();
                // Puts the second title before the colon: "A: 1001" becomes "A或B: 1001". lastValue
                // stays, so a third field joined by "or" is added too.
                previous.insert(previous.indexOf(QStringLiteral(": ")), QStringLiteral("或") + title);
                continue;
            }
            add(title + QStringLiteral(": ") + operatorPattern(value));
            // Keeps the raw pattern, since the next match is compared before its wildcards are
            // converted.
            lastValue = value;
            continue;
        } else if (m.capturedLength(8) > 0) {
            const QString op = m.captured(9);
            const QString value = m.captured(10);
            const QString shown = op == QLatin1String("=")    ? QString()
                                  : op == QLatin1String(">=") ? QStringLiteral("≥ ")
                                  : op == QLatin1String("<=") ? QStringLiteral("≤ ")
                                  : op == QLatin1String("<>") ? QStringLiteral("≠ ")
                                                              : op + u' ';
            add(fieldTitle(table, m.captured(8)) + QStringLiteral(": ") + shown + value);
        }
        // After a range, list or comparison the last line is no pattern line, so a following
        // "like" must not merge into it.
        lastValue.clear();
    }
    return lines;
}
