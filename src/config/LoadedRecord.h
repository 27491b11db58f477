#pragma once

#include <memory>

class CSysCfg;
class QObject;

/// How the component's own users make their configuration record.
namespace LoadedRecord {

/// A new record with parent, its file found and loaded (GetParameter) as the files are at one moment: both
/// take one answer of the watch. A failed load is the record's own error, as for any record.
std::unique_ptr<CSysCfg> make(QObject *parent = nullptr);

} // namespace LoadedRecord
