#pragma once

#include "dialogs/simple/SingleFieldDialog.h"

/// 按行员查询: one pattern, Enter builds the clause.
class frmClerk : public SingleFieldDialog
{
    Q_OBJECT

public:
    explicit frmClerk(QWidget *parent = nullptr);

    using QueryDialog::m_szCurStr;
};
