#pragma once

#include "dialogs/common/QueryDialog.h"

class MaskedEdit;
class QLineEdit;
class QPushButton;

/// 复合查询 over the seal-card request log: one branch and a range of operation dates; the result is read
/// through CurFilterStr.
class frmYjReqLog : public QueryDialog
{
    Q_OBJECT
    Q_PROPERTY(QString CurFilterStr READ CurFilterStr)

public:
    explicit frmYjReqLog(QWidget *parent = nullptr);
    ~frmYjReqLog() override;

    QString CurFilterStr() const { return m_szCurStr; }
    /// Cancel and the close box leave the empty text, even after an earlier result.
    void reject() override;

protected:
    void load() override;
    void submit() override;

private:
    QLineEdit *m_wdh;
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
