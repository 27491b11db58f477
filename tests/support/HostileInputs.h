#pragma once

#include "support/EveryDialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QWidget;

/// The hostile typed input of the literal tests: hand-made and generated texts, what an operator could have
/// meant by each, and the steps that put one into a field of a dialog and press OK.
namespace HostileInputs {

/// What the operator could have meant, written here independently of the component's own routines: the text
/// without quotes, backslashes, NUL and unpaired surrogates.
QString intended(const QString &text);

/// Quotes, backslashes, comment markers, control characters, surrogates, GBK trail bytes, long texts.
QList<QString> handMadeInputs();

/// count texts drawn from a fixed seed over the characters that matter to a literal.
QList<QString> generatedInputs(int count);

/// The OK button of a dialog ("确定" or "确认", blanks aside), nullptr for the one-field dialogs.
QPushButton *okButton(QWidget *dialog);

/// The typed fields of a dialog: line edits without a mask, editable lists; enabled and shown.
QStringList typedFields(QWidget *dialog);

/// The line edit of a field (the field itself, or an editable combo box's own).
QLineEdit *editOf(QWidget *dialog, const QString &field);

/// What a field held after the input, and the filter that came back.
struct Outcome
{
    QString held;
    QString filter;
};

/// Opens the dialog, puts text into field (pasted, or typed key by key when typeIt), presses OK and answers
/// what the field held and the filter that came back.
Outcome enter(const EveryDialog::Opening &opening, const QString &field, const QString &text, bool typeIt);

} // namespace HostileInputs
