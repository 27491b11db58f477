#include <tarnex/CSysCfgDb.h>

CSysCfgDb::CSysCfgDb(QObject *parent) : tarnex::Object(parent)
{
    setObjectName(QStringLiteral("CSysCfgDb"));
}

CSysCfgDb::~CSysCfgDb() = default;
