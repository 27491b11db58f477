#pragma once

#include "dialogs/common/QueryDialog.h"

#include <QList>
#include <QStringList>

class MaskedEdit;
class QLabel;
class QLineEdit;
class QPushButton;

/// 复合查询 over the module login log: branch, login teller, date range and the module typed by its number,
/// whose name shows beside it as it is typed.
class frmSJLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmSJLog(QWidget *parent = nullptr);
    ~frmSJLog() override;

    /// Keeps a copy of the module numbers.
    void setAppId(const QList<qint16> &ids);
    /// Keeps a copy of the module names.
    void setAppName(const QStringList &names);
    /// Writes the legend of the first lAppCount modules ("1: A  2: B  ") into Label5. Throws
    /// tarnex::Error(SubscriptOutOfRange) when lAppCount is past the lists handed in.
    void showAppDes();

    qint32 lAppCount = 0;
    bool ShowWDH = false;
    using QueryDialog::m_szCurStr;

protected:
    void load() override;
    void submit() override;
    bool controlLeft(QWidget *control) override;

private:
    void showModuleName();

    QLineEdit *m_wdh;
    QLineEdit *m_hy;
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QLineEdit *m_app;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QLabel *m_legend;
    QLineEdit *m_appShow;
    QLabel *m_wdhLabel;

    QList<qint16> m_appIds;
    QStringList m_appNames;

    // Working values, taken when their fields are left.
    QString m_hyValue;
    QString m_appValue;
    QString m_wdhCondition;
};
