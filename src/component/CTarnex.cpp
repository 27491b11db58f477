#include <tarnex/CSysCfg.h>
#include <tarnex/CTarnex.h>

#include "component/LogTypeRoute.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The caller's values of one showComplex call.
struct ComplexArgs
{
    QList<qint16> arrTmpIdA;
    QStringList arrTmpDesA;
    QList<qint16> arrTmpIdB;
    QStringList arrTmpDesB;
    qint32 lTmpCountA = 0;
    qint32 lTmpCountB = 0;
    qint32 lClerkLen = 0;
    qint32 lAccLen = 0;
    qint32 lChequeLen = 0;
    bool ShowWDH = false;
    bool ShowYJK = false;
    bool ShowOpCode = true;
};

void checkLength(qint32 length, const char *operation)
{
    if (length < 0)
        throw tarnex::Error(tarnex::Error::InvalidPropertyValue,
                            QStringLiteral("CTarnex.%1()").arg(QLatin1String(operation)),
                            QStringLiteral("无效的属性值：最大长度不能为负数"));
}

// Stands in for a dialog this build does not have yet: a modal window named after the dialog class that
// only closes, so that the call leaves an empty result.
QString runPlaceholder(const QString &className)
{
    QDialog dialog;
    dialog.setObjectName(className);
    dialog.setWindowTitle(className);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(className, &dialog));
    dialog.exec();
    return QString();
}

} // namespace

struct CTarnex::Private
{
    std::unique_ptr<CSysCfg> cfg;
    QString sqlStr;

    void runComplex(LogTypeRoute::Dialog dialog, const ComplexArgs &args);
};

CTarnex::CTarnex(QObject *parent) : tarnex::Object(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("CTarnex"));
    d->cfg = std::make_unique<CSysCfg>();
    d->cfg->GetParameter(); // the result is ignored: the record keeps what it could read
}

CTarnex::~CTarnex() = default;

QString CTarnex::SQLStr() const
{
    return d->sqlStr;
}

CSysCfg &CTarnex::config() const
{
    return *d->cfg;
}

void CTarnex::showClerk(qint32 lClerkLen)
{
    guardedVoid([&] {
        checkLength(lClerkLen, "showClerk");
        d->sqlStr = runPlaceholder(QStringLiteral("frmClerk"));
    });
}

void CTarnex::showAcc(qint32 lAccLen)
{
    guardedVoid([&] {
        checkLength(lAccLen, "showAcc");
        d->sqlStr = runPlaceholder(QStringLiteral("frmAcc"));
    });
}

void CTarnex::showDate()
{
    guardedVoid([&] { d->sqlStr = runPlaceholder(QStringLiteral("FrmDate")); });
}

void CTarnex::showComplex(const QString &szLogType, const QList<qint16> &arrTmpIdA,
                          const QStringList &arrTmpDesA, const QList<qint16> &arrTmpIdB,
                          const QStringList &arrTmpDesB, qint32 lTmpCountA, qint32 lTmpCountB,
                          qint32 lClerkLen, qint32 lAccLen, qint32 lChequeLen, bool ShowWDH, bool ShowYJK,
                          bool ShowOpCode)
{
    guardedVoid([&] {
        const ComplexArgs args{arrTmpIdA, arrTmpDesA, arrTmpIdB,  arrTmpDesB, lTmpCountA, lTmpCountB,
                               lClerkLen, lAccLen,    lChequeLen, ShowWDH,    ShowYJK,    ShowOpCode};
        d->runComplex(LogTypeRoute::forCode(szLogType, d->cfg->Usermode), args);
    });
}

void CTarnex::Private::runComplex(LogTypeRoute::Dialog dialog, const ComplexArgs &args)
{
    using LogTypeRoute::Dialog;
    if (dialog == Dialog::None)
        return;
    for (qint32 length : {args.lClerkLen, args.lAccLen, args.lChequeLen})
        checkLength(length, "showComplex");
    sqlStr = runPlaceholder(LogTypeRoute::className(dialog));
}

void CTarnex::showBranch(qint32 LWDHLen)
{
    guardedVoid([&] {
        checkLength(LWDHLen, "showBranch");
        d->sqlStr = runPlaceholder(QStringLiteral("frmWdh"));
    });
}

void CTarnex::showComplexEx(const QString &szLogType, qint32 lClerkLen, qint32 lAccLen, qint32 lChequeLen)
{
    Q_UNUSED(lClerkLen)
    Q_UNUSED(lAccLen)
    Q_UNUSED(lChequeLen)
    guardedVoid([&] {
        if (szLogType.compare(QLatin1String("YJREQLOG"), Qt::CaseInsensitive) != 0)
            return;
        d->sqlStr = runPlaceholder(QStringLiteral("frmYjReqLog"));
    });
}

void CTarnex::ShowYJK(qint32 YJKLEN)
{
    guardedVoid([&] {
        checkLength(YJKLEN, "ShowYJK");
        d->sqlStr = runPlaceholder(QStringLiteral("FrmYJK"));
    });
}
