#pragma once

#include "dialogs/common/QueryDialog.h"

#include <QList>
#include <QStringList>

#include <memory>

class CHy;
class MaskedEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// 复合查询 over the bill recognition log: branch, account pattern, teller, cheque range, date and time
/// range, voucher type and recognition result.
class frmPJSBLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmPJSBLog(QWidget *parent = nullptr);
    ~frmPJSBLog() override;

    /// Keeps a copy of the voucher type identifiers.
    void setPzId(const QList<qint16> &ids);
    /// Keeps a copy of the voucher type descriptions.
    void setPzType(const QStringList &names);
    /// Fills ComPZ: an empty entry, then the first lPzCount voucher types. Throws
    /// tarnex::Error(SubscriptOutOfRange) when lPzCount is past either list.
    void showPzDes();
    /// Keeps a copy of the recognition result identifiers.
    void setPjsbId(const QList<qint16> &ids);
    /// Keeps a copy of the recognition result descriptions.
    void setPjsbResult(const QStringList &names);
    /// Fills ComPjsbResult as showPzDes fills ComPZ, with lPjsbCount results.
    void showPjsbResultDes();
    /// Sets the cheque bounds an empty cheque field stands for: "0" and "z" repeated as often as TxtBZP's
    /// length allows, both empty when that length is 0 (no limit).
    void GetChequeNo();

    qint32 lPzCount = 0;
    qint32 lPjsbCount = 0;
    bool ShowWDH = false;
    using QueryDialog::m_szCurStr;

protected:
    void load() override;
    void submit() override;
    bool controlLeft(QWidget *control) override;

private:
    bool endDateEntered();
    QString beginDateText() const;
    QString endDateText() const;
    QString chequeCondition() const;
    void tell(const QString &text);

    QLineEdit *m_wdh;
    QLineEdit *m_accNo;
    QLineEdit *m_hy;
    QLineEdit *m_bzp;
    QLineEdit *m_ezp;
    MaskedEdit *m_start;
    MaskedEdit *m_beginTime;
    MaskedEdit *m_end;
    MaskedEdit *m_endTime;
    QComboBox *m_pz;
    QComboBox *m_result;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QCheckBox *m_sub;
    QLabel *m_wdhLabel;
    QLabel *m_resultLabel;

    QList<qint16> m_pzIds;
    QStringList m_pzNames;
    QList<qint16> m_pjsbIds;
    QStringList m_pjsbNames;
    std::unique_ptr<CHy> m_hyDirectory;

    // Working values: the list values change only on Enter or a choice from the list.
    QString m_pzValue;
    QString m_resultValue;
    QString m_lowestCheque;
    QString m_highestCheque;
};
