#pragma once

#include <tarnex/tarnex.h>

class CSysCfg;

/// The database dictionaries class: the configuration record, the business date and the dictionaries read
/// from the database.
class TARNEX_EXPORT CSysCfgDb : public tarnex::Object
{
    Q_OBJECT

public:
    explicit CSysCfgDb(QObject *parent = nullptr);
    ~CSysCfgDb() override;
};
