#pragma once

#include <tarnex/Object.h>
#include <tarnex/tarnex.h> // the factory, as a host including only this header has always had it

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
    /// Creates and loads its own configuration record (a load failure is shown, the object is created all
    /// the same); SQLStr starts empty.
    explicit CTarnex(QObject *parent = nullptr);
    ~CTarnex() override;

    /// The filter text of the last call that showed a dialog.
    QString SQLStr() const;

    /// Shows the teller dialog with its field at most lClerkLen characters long (0: no limit).
    Q_INVOKABLE void showClerk(qint32 lClerkLen);
    /// Shows the account dialog with its field at most lAccLen characters long (0: no limit).
    Q_INVOKABLE void showAcc(qint32 lAccLen);
    /// Shows the date-range dialog.
    Q_INVOKABLE void showDate();
    /// Shows the log dialog of the log type code szLogType (compared exactly), handing it the lists, counts,
    /// lengths and flags it reads; an unknown code shows nothing and leaves SQLStr unchanged.
    Q_INVOKABLE void showComplex(const QString &szLogType, const QList<qint16> &arrTmpIdA,
                                 const QStringList &arrTmpDesA, const QList<qint16> &arrTmpIdB,
                                 const QStringList &arrTmpDesB, qint32 lTmpCountA = 0, qint32 lTmpCountB = 0,
                                 qint32 lClerkLen = 0, qint32 lAccLen = 0, qint32 lChequeLen = 0,
                                 bool ShowWDH = false, bool ShowYJK = false, bool ShowOpCode = true);
    /// Shows the branch dialog with its field at most LWDHLen characters long (0: no limit).
    Q_INVOKABLE void showBranch(qint32 LWDHLen);
    /// Shows the seal-card request log dialog when szLogType is YJREQLOG (any letter case); the lengths are
    /// not used; any other code shows nothing and leaves SQLStr unchanged.
    Q_INVOKABLE void showComplexEx(const QString &szLogType, qint32 lClerkLen = 4, qint32 lAccLen = 19,
                                   qint32 lChequeLen = 4);
    /// Shows the seal-card number dialog with its field at most YJKLEN characters long (0: no limit).
    Q_INVOKABLE void ShowYJK(qint32 YJKLEN);

    /// The configuration record the component loaded when it was created.
    CSysCfg &config() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
