#pragma once

#include <QModelIndexList>
#include <QString>

#include <functional>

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

/// Told the number of rows written so far, every few hundred rows; false stops the export.
using Progress = std::function<bool(int rowsWritten)>;

/// Every row of model, titles first, as UTF-8 with a byte order mark so that a spreadsheet reads the
/// Chinese texts. False with *error when the file or the database fails, or progress stopped it (no file is
/// left then).
bool writeCsv(const PagedSqlModel &model, const QString &file, QString *error, const Progress &progress = {});

/// A report of the query (its call), its filter text and every row of model, on A4 pages in landscape.
bool writePdf(const PagedSqlModel &model, const QString &query, const QString &filter, const QString &file,
              QString *error, const Progress &progress = {});

/// The text of *error after progress stopped an export.
QString stoppedText();

} // namespace ResultExport
