#pragma once

#include "dialogs/common/QueryDialog.h"

class MaskedEdit;
class QLabel;
class QLineEdit;
class QPushButton;

/// 复合查询 over a log kept per account (every log type code without a dialog of its own): account pattern
/// and date range, and the branch, seal-card and teller conditions the caller switches on.
class frmPTFHLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmPTFHLog(QWidget *parent = nullptr);
    ~frmPTFHLog() override;

    /// True when the trimmed text is a number; otherwise shows the refusal and answers false.
    bool checkNumber(const QString &text);

    bool ShowWDH = false;
    bool ShowYJK = false;
    bool ShowOpCode = false;
    using QueryDialog::m_szCurStr;

protected:
    void load() override;
    void submit() override;
    bool controlLeft(QWidget *control) override;

private:
    void showHint(QWidget *now);

    QLineEdit *m_wdh;
    QLineEdit *m_accNo;
    QLineEdit *m_yjkNumber;
    QLineEdit *m_hy;
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QLabel *m_wdhLabel;
    QLabel *m_info;
    QMetaObject::Connection m_hintFollowsFocus;

    // Working values, taken when their fields are left.
    QString m_accPattern;
    QString m_hyValue;
    QString m_wdhCondition;
    QString m_yjkPattern;
};
