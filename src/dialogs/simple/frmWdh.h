#pragma once

#include "dialogs/simple/SingleFieldDialog.h"

/// 按网点查询: one branch pattern, compared in upper and lower case; the result is read through CurFilterStr.
class frmWdh : public SingleFieldDialog
{
    Q_OBJECT
    Q_PROPERTY(QString CurFilterStr READ CurFilterStr)

public:
    explicit frmWdh(QWidget *parent = nullptr);

    QString CurFilterStr() const { return m_szCurStr; }
    /// Closes without a result, leaving the empty text.
    void reject() override;

protected:
    void load() override;
};
