#pragma once

#include "dialogs/common/QueryDialog.h"

#include <QList>
#include <QStringList>

#include <memory>

class CHy;
class MaskedEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// 复合查询 over the teller log: branch, teller, date range and an operation type typed as its code, whose
/// name the dialog shows beside the field and puts into the clause.
class frmHYLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmHYLog(QWidget *parent = nullptr);
    ~frmHYLog() override;

    /// Keep copies of the operation type names and codes.
    void setOpType(const QStringList &names);
    void setOpId(const QList<qint16> &ids);
    /// Writes the legend of the first lOpCount operation types into Label3 ("1: A  2: B  "). Throws
    /// tarnex::Error(SubscriptOutOfRange) when lOpCount is past the lists handed in.
    void showOpDes();

    /// "True" shows and uses the branch field (letter case ignored); any other text is false.
    QString ShowWDH = QStringLiteral("False");
    qint32 lOpCount = 0;
    using QueryDialog::m_szCurStr;

protected:
    void load() override;
    void submit() override;
    bool controlLeft(QWidget *control) override;

private:
    bool showsBranch() const;
    void showOpName();

    QLineEdit *m_wdh;
    QLineEdit *m_hy;
    QLineEdit *m_cha;
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QLineEdit *m_opTypeCode;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QLineEdit *m_opShow;
    QCheckBox *m_sub;
    QLabel *m_wdhLabel;
    QLabel *m_chaLabel;
    QLabel *m_legend;

    QList<qint16> m_opIds;
    QStringList m_opNames;
    std::unique_ptr<CHy> m_hyDirectory;

    // Working values, taken when their fields are left.
    QString m_chaPattern;
    QString m_hyPattern;
    QString m_opTypeText;
};
