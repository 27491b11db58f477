#pragma once

#include <QVariant>

namespace db {

/// Bound texts on SQLite connections. Qt hands SQLite a bound text as UTF-16, and SQLite takes a text that
/// begins with U+FEFF or U+FFFE for a byte-order mark: it drops the first and reads the rest of a text that
/// begins with the second in the other byte order. Either way the value compared is not the value bound.
namespace SqliteBoundText {

/// The value to bind for value on an SQLite connection: a text that begins with U+FEFF or U+FFFE gets one
/// U+FEFF in front, which SQLite drops, so that it compares the text itself; every other value as it is.
QVariant bindable(const QVariant &value);

} // namespace SqliteBoundText

} // namespace db
