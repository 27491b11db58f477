#pragma once

#include "dialogs/common/QueryDialog.h"

#include <QString>

#include <memory>

class CSysCfgDb;
class MaskedEdit;
class QLineEdit;
class QPushButton;

/// 复合查询 for the seal result statistics: a date range and optional branch and operator patterns give a
/// complete SELECT that counts, per operator, the recognised cheques and those that passed. One instance is
/// kept by its CTarnex from one showing to the next; every showing loads it afresh.
class frmSealResultStat : public QueryDialog
{
    Q_OBJECT

public:
    /// The statement's wording for a database kind.
    enum class Form
    {
        MySql,   // BaseMode "MYSQL"
        Sqlite,  // BaseMode "SQLITE"
        Default, // every other kind (SQL Server's wording)
    };

    explicit frmSealResultStat(QWidget *parent = nullptr);
    ~frmSealResultStat() override;

    /// The form BaseMode (any letter case) asks for.
    static Form formFor(const QString &baseMode);
    /// The complete statement over pjsblog and HY for the dates begin and end ("yyyy-mm-dd") and the LIKE
    /// patterns branch and hy ("%" adds no condition).
    static QString statement(Form form, const QString &branch, const QString &hy, const QString &begin,
                             const QString &end);

    /// Cancel, Esc, the keypad * and the close control: the result becomes empty.
    void reject() override;

    using QueryDialog::m_szCurStr;

protected:
    /// Every showing: empty fields and result, a new dictionaries object.
    void load() override;
    void unloaded() override;
    void submit() override;

private:
    /// Today's date from the dictionaries object; empty after its failure, which has been shown.
    QString today();
    /// An empty end date becomes today's date; false when today's date could not be read.
    bool fillEmptyEndDate();

    QLineEdit *m_wdh;
    QLineEdit *m_hy;
    MaskedEdit *m_begin;
    MaskedEdit *m_end;
    QPushButton *m_ok;
    QPushButton *m_cancel;

    std::unique_ptr<CSysCfgDb> m_sysCfgDb;
};
