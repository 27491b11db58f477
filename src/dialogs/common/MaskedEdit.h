#pragma once

#include <QLineEdit>
#include <QString>

/// A masked date ("####-##-##") or time ("##:##:##") field with a blank placeholder. text() as the dialogs
/// read it is the mask with blanks where nothing is typed ("    -  -  " when empty).
class MaskedEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum class Mask
    {
        Date,
        Time,
    };

    /// The text of a date field with nothing typed.
    static const QString &emptyDateMask();
    /// The text of a time field with nothing typed.
    static const QString &emptyTimeMask();

    explicit MaskedEdit(Mask mask, QWidget *parent = nullptr);

    /// The field as the operator sees it, blanks included.
    QString maskText() const { return displayText(); }
    /// True when nothing at all is typed.
    bool isEmptyMask() const;

    /// When on, leaving the field rewrites a text that reads as a date in the "yyyy-mm-dd" form.
    void setRewritesDate(bool on) { m_rewritesDate = on; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    Mask m_mask;
    bool m_rewritesDate = false;
};
