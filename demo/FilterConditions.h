#pragma once

#include <QString>
#include <QStringList>

/// The conditions of a filter text as a report shows them to people: one "field: value" line a condition,
/// the field by its title in words, a pattern with the operator's wildcards (* and ?) again, a date range as
/// "from 至 to". Conditions that let every row through (a bare %, the dialogs' widest date range) are left
/// out; what is left of the statement's own workings (fixed result codes) is not shown.
class FilterConditions
{
public:
    /// The lines for filter (an SQLStr or the statistics statement) over the columns of table (the title
    /// dictionary's table name); nothing when no condition restricts the rows.
    static QStringList describe(const QString &filter, const QString &table);
};
