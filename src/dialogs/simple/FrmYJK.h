#pragma once

#include "dialogs/simple/SingleFieldDialog.h"

/// 按印鉴卡查询: one pattern, Enter builds the clause.
class FrmYJK : public SingleFieldDialog
{
    Q_OBJECT

public:
    explicit FrmYJK(QWidget *parent = nullptr);

    using QueryDialog::m_szCurStr;
};
