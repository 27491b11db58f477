#include "dialogs/simple/frmWdh.h"

frmWdh::frmWdh(QWidget *parent) : SingleFieldDialog(variant("frmWdh"), parent) {}

void frmWdh::load()
{
    SingleFieldDialog::load();
    m_szCurStr.clear();
}

void frmWdh::reject()
{
    // Every way out other than Enter leaves the empty text, even one that follows an earlier result.
    m_szCurStr.clear();
    SingleFieldDialog::reject();
}
