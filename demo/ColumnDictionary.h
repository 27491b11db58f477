#pragma once

#include <QString>

/// The titles in words of the log tables' columns, as a log browser shows them; the raw name stays in the
/// tooltip.
class ColumnDictionary
{
public:
    /// What a column's values are, whatever type the database stores them as: the sample logs keep their
    /// amounts and dates in text columns.
    enum class Kind
    {
        Unknown, // as the database declares it
        Text,
        Number,
        Date,
        Time,
        RowNumber, // a statement's stand-in for a row number (the statistics' constant id): the browser
                   // counts
    };

    /// The title of column of table (names in any letter case); the table "SEALRESULTSTAT" is the result of
    /// the statistics statement. A column the dictionary does not know keeps its raw name.
    static QString title(const QString &table, const QString &column);
    /// The kind of column of table's values; Unknown for a column the dictionary does not know.
    static Kind kind(const QString &table, const QString &column);
};
