#include <tarnex/CSysCfg.h>

// Placeholder until the configuration record is built: nothing is read.
CSysCfg::CSysCfg(QObject *parent) : tarnex::Object(parent)
{
    setObjectName(QStringLiteral("CSysCfg"));
}

CSysCfg::~CSysCfg() = default;

QString CSysCfg::GetINIData(const QString &, const QString &, const QString &Default, const QString &)
{
    return Default.trimmed();
}

void CSysCfg::SetIniData(const QString &, const QString &, const QString &, const QString &) {}

bool CSysCfg::GetParameter()
{
    return true;
}
