#pragma once

#include "dialogs/common/QueryDialog.h"

class QLineEdit;

/// The family of one-field dialogs: the operator types one pattern and presses Enter; Esc or keypad * cancel.
class SingleFieldDialog : public QueryDialog
{
    Q_OBJECT

public:
    /// What one member of the family is.
    struct Variant
    {
        const char *className;
        const char *caption;
        const char *field;
        const char *instruction; // Label2, nullptr when the dialog has none
        const char *hint;        // Label1
        bool confirmsNoCondition;
        bool trimsPattern;
        /// The clause for a pattern (already through WildcardToLike); cfg is the dialog's record, or nullptr
        /// for the members without one.
        QString (*clause)(const QString &pattern, const CSysCfg *cfg);
    };

    /// The family member of that class name.
    static const Variant &variant(const char *className);

    explicit SingleFieldDialog(const Variant &variant, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }

protected:
    void load() override;
    void submit() override;

private:
    const Variant &m_variant;
    QLineEdit *m_field;
};
