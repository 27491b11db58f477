#pragma once

#include "dialogs/common/QueryDialog.h"

#include <QList>
#include <QStringList>

class MaskedEdit;
class QComboBox;
class QLineEdit;
class QPushButton;

/// 复合查询 over the supervisor authorization log: supervisor code, date range and kind of operation.
class frmZGSQLog : public QueryDialog
{
    Q_OBJECT

public:
    explicit frmZGSQLog(QWidget *parent = nullptr);
    ~frmZGSQLog() override;

    /// Keeps a copy of the operation kind identifiers.
    void setZgsqId(const QList<qint16> &ids);
    /// Keeps a copy of the operation kind descriptions.
    void setZgsqType(const QStringList &names);
    /// Fills ComSQLX: an empty entry, then kinds 1 to lZgsqCount (the lists' first entry is not used).
    /// Throws tarnex::Error(SubscriptOutOfRange) when the lists hold fewer than lZgsqCount + 1 entries.
    void showZgsqDes();

    qint32 lZgsqCount = 0;
    using QueryDialog::m_szCurStr;

protected:
    void load() override;
    void submit() override;
    bool controlLeft(QWidget *control) override;

private:
    QLineEdit *m_cha;
    MaskedEdit *m_start;
    MaskedEdit *m_end;
    QComboBox *m_kind;
    QPushButton *m_ok;
    QPushButton *m_cancel;

    QList<qint16> m_zgsqIds;
    QStringList m_zgsqTypes;

    // Working values: the code taken when its field is left, the kind only on a choice or on Enter.
    QString m_chaValue;
    QString m_kindValue;
};
