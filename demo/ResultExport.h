#pragma once

#include <QModelIndexList>
#include <QString>

class PagedSqlModel;
class QAbstractItemModel;

/// What the browser hands on: the selection as tab-separated text for the clipboard, and every row of the
/// current result as a CSV file or as a printable PDF report.
namespace ResultExport {

/// The selected cells row by row, tabs between the columns and a line end after each row (the layout a
/// spreadsheet pastes as cells); the cells of a row that are not selected stay empty between selected ones.
QString selectionAsTsv(const QAbstractItemModel &model, const QModelIndexList &selection);

/// One CSV line: fields with a comma, quote or line end are quoted, quotes doubled.
QString csvLine(const QStringList &fields);

/// Every row of model, titles first, as UTF-8 with a byte order mark so that a spreadsheet reads the
/// Chinese texts. False with *error when the file or the database fails.
bool writeCsv(const PagedSqlModel &model, const QString &file, QString *error);

/// A report of the query (its call), its filter text and every row of model, on A4 pages in landscape.
bool writePdf(const PagedSqlModel &model, const QString &query, const QString &filter, const QString &file,
              QString *error);

} // namespace ResultExport
