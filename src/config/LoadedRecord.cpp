#include "config/LoadedRecord.h"

#include "config/FileWatch.h"

#include <tarnex/CSysCfg.h>

namespace LoadedRecord {

std::unique_ptr<CSysCfg> make(QObject *parent)
{
    const FileWatch::Instant instant;
    auto record = std::make_unique<CSysCfg>(parent);
    record->GetParameter(); // the result is ignored: the record keeps what it could read
    return record;
}

} // namespace LoadedRecord
