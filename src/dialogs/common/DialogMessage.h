#pragma once

#include <QString>

class QWidget;

/// The query dialogs' message boxes: modal, over the dialog, with the caption "提示信息" unless one is given.
namespace DialogMessage {

/// The caption of every dialog message.
QString title();

/// A date error or a refused branch: exclamation icon, OK.
void warning(QWidget *parent, const QString &text, const QString &caption = title());
/// A refusal: information icon, OK.
void information(QWidget *parent, const QString &text, const QString &caption = title());
/// A question with Yes and No, No preselected; true when the operator answers Yes.
bool question(QWidget *parent, const QString &text, const QString &caption = title());

} // namespace DialogMessage
