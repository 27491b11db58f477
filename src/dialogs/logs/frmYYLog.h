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

/// 复合查询 over the seal-verification log: branch, account pattern, seal card, teller, cheque number range,
/// date range, verification method and result.
class frmYYLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmYYLog(QWidget *parent = nullptr);
    ~frmYYLog() override;

    /// Keep copies of the verification methods' descriptions and identifiers.
    void setOpStyle(const QStringList &names);
    void setOpId(const QList<qint16> &ids);
    /// Keep copies of the verification results' descriptions and identifiers.
    void setResName(const QStringList &names);
    void setResId(const QList<qint16> &ids);
    /// Fills both lists (showOpTypeDes, then showOpResultDes). Throws tarnex::Error(SubscriptOutOfRange)
    /// when a count is past the lists handed in.
    void showYyDes();
    /// Fills cmbOpType: an empty entry, then the first lOpCount methods; throws as showYyDes.
    void showOpTypeDes();
    /// Fills cmbOpResult: an empty entry, then the first lResCount results; throws as showYyDes.
    void showOpResultDes();

    qint32 lOpCount = 0;
    qint32 lResCount = 0;
    bool ShowWDH = false;
    bool ShowYJK = false;
    using QueryDialog::m_szCurStr;

protected:
    void load() override;
    void submit() override;
    bool controlLeft(QWidget *control) override;

private:
    QLineEdit *m_wdh;
    QLineEdit *m_accNo;
    QLineEdit *m_yjkNumber;
    QLineEdit *m_hy;
    QLineEdit *m_bzp;
    QLineEdit *m_ezp;
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QComboBox *m_opType;
    QComboBox *m_opResult;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QCheckBox *m_sub;
    QLabel *m_wdhLabel;

    QList<qint16> m_opIds;
    QStringList m_opNames;
    QList<qint16> m_resIds;
    QStringList m_resNames;
    std::unique_ptr<CHy> m_hyDirectory;

    // Working values: the patterns are taken when their fields are left; the method and result texts only
    // by a choice from the list or by Enter in the box.
    QString m_accPattern;
    QString m_hyPattern;
    QString m_yjkPattern;
    QString m_opTypeText;
    QString m_opResultText;
};
