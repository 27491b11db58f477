#pragma once

#include "dialogs/simple/SingleFieldDialog.h"

/// 按帐号查询: one pattern, Enter builds the clause.
class frmAcc : public SingleFieldDialog
{
    Q_OBJECT

public:
    explicit frmAcc(QWidget *parent = nullptr);

    using QueryDialog::m_szCurStr;
};
