#pragma once

#include <tarnex/Object.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CSysCfg;

/// The query component: each show... member opens one modal query dialog and leaves its filter text in SQLStr
/// (empty when the operator cancelled). A failure (a negative maximum length, a count past a list handed in)
/// is left in the object's last error (tarnex::Object) and the dialog is not shown.
class TARNEX_EXPORT CTarnex : public tarnex::Object
{
    Q_OBJECT
    Q_PROPERTY(QString SQLStr READ SQLStr)

public:
    explicit CTarnex(QObject *parent = nullptr);
    ~CTarnex() override;

    /// The filter text of the last call that showed a dialog.
    QString SQLStr() const;

    Q_INVOKABLE void showClerk(qint32 lClerkLen);
    Q_INVOKABLE void showAcc(qint32 lAccLen);
    Q_INVOKABLE void showDate();
    Q_INVOKABLE void showComplex(const QString &szLogType, const QList<qint16> &arrTmpIdA,
                                 const QStringList &arrTmpDesA, const QList<qint16> &arrTmpIdB,
                                 const QStringList &arrTmpDesB, qint32 lTmpCountA = 0, qint32 lTmpCountB = 0,
                                 qint32 lClerkLen = 0, qint32 lAccLen = 0, qint32 lChequeLen = 0,
                                 bool ShowWDH = false, bool ShowYJK = false, bool ShowOpCode = true);
    Q_INVOKABLE void showBranch(qint32 LWDHLen);
    Q_INVOKABLE void showComplexEx(const QString &szLogType, qint32 lClerkLen = 4, qint32 lAccLen = 19,
                                   qint32 lChequeLen = 4);
    Q_INVOKABLE void ShowYJK(qint32 YJKLEN);

    /// The configuration record the component loaded when it was created.
    CSysCfg &config() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
