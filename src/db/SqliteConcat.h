#pragma once

class QSqlDatabase;

namespace db {

/// concat() for SQLite libraries older than 3.44, which lack it: the text of every argument that is not
/// NULL, in order, and the empty text when all are NULL; at least one argument.
namespace SqliteConcat {

/// Registers concat() on an opened QSQLITE connection when the SQLite library has none of its own; true
/// when concat() can be called afterwards. Never throws.
bool install(const QSqlDatabase &db);

} // namespace SqliteConcat

} // namespace db
