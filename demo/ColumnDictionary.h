#pragma once

#include <QString>

/// The titles in words of the log tables' columns, as a log browser shows them; the raw name stays in the
/// tooltip.
class ColumnDictionary
{
public:
    /// The title of column of table (names in any letter case); the table "SEALRESULTSTAT" is the result of
    /// the statistics statement. A column the dictionary does not know keeps its raw name.
    static QString title(const QString &table, const QString &column);
};
