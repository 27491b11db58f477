#include "branch/CHy.h"

// Placeholder until the branch directory is built: no branch exists.
struct CHy::Private
{
};

CHy::CHy(QWidget *) : d(std::make_unique<Private>()) {}
CHy::~CHy() = default;

qint16 CHy::IsWdhExist(const QString &)
{
    return -1;
}

QString CHy::GetBelongedWDHS(const QString &wdh)
{
    return QLatin1Char('\'') + wdh + QLatin1Char('\'');
}
