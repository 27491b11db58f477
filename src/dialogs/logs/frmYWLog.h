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

/// 复合查询 over the business log: branch, account pattern, seal card, teller, date range and business type.
class frmYWLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmYWLog(QWidget *parent = nullptr);
    ~frmYWLog() override;

    /// Keeps a copy of the business type identifiers.
    void setYwId(const QList<qint16> &ids);
    /// Keeps a copy of the business type descriptions.
    void setYwName(const QStringList &names);
    /// Fills comOpType: an empty entry, then the first lYwCount types. Throws
    /// tarnex::Error(SubscriptOutOfRange) when lYwCount is past the lists handed in.
    void showYwDes();
    /// True when the trimmed text is a number; otherwise shows the refusal and answers false.
    bool checkNumber(const QString &text);

    qint32 lYwCount = 0;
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
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QComboBox *m_opType;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QCheckBox *m_sub;
    QLabel *m_wdhLabel;

    QList<qint16> m_ywIds;
    QStringList m_ywNames;
    std::unique_ptr<CHy> m_hyDirectory;

    // Working values, taken when their fields are left.
    QString m_accPattern;
    QString m_yjkValue;
    QString m_hyPattern;
    QString m_opTypeText;
};
