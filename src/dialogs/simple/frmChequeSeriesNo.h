#pragma once

#include "dialogs/simple/SingleFieldDialog.h"

/// 按票据流水号查询: one pattern, Enter builds the clause.
class frmChequeSeriesNo : public SingleFieldDialog
{
    Q_OBJECT

public:
    explicit frmChequeSeriesNo(QWidget *parent = nullptr);

    using QueryDialog::m_szCurStr;
};
