#pragma once

#include "support/ModalDriver.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;

/// Drives the query dialogs as an operator does: focus a named field, type, press keys, answer messages.
namespace DialogDriver {

/// seal.ini bytes for a profile code (0: the ordinary profile, no MODE key), a BankLevel and, when branchDb
/// is given, an SQLite branch database as the local database.
QByteArray sealIni(int usermode, int bankLevel = 0, const QString &branchDb = QString());

/// Runs step on the next modal dialog; a dialog the step leaves open is cancelled afterwards, so that a
/// failing step never blocks the test.
void drive(std::function<void(QWidget *dialog)> step);

/// Arms the next modal dialog as drive does: types text into the named field, then clicks the named button.
void typeThenClick(const QString &field, const QString &text, const char *button = "BtnOk");

/// The named control of dialog (first of that name).
QWidget *control(QWidget *dialog, const char *name);
/// The named line edit of dialog (nullptr when the control is none).
QLineEdit *lineEdit(QWidget *dialog, const char *name);
/// Puts the focus into the named control as a mouse click would (the control left gets its focus-out).
void focus(QWidget *dialog, const char *name);
/// Focuses the named field, selects what it holds and types text over it, key by key (a NUL is inserted as
/// a paste would bring it).
void type(QWidget *dialog, const char *name, const QString &text);
/// Focuses the named field and drops text onto it, as a drag from another program does; a drop delivers the
/// text as it stands, NUL and unpaired surrogates included.
void drop(QWidget *dialog, const char *name, const QString &text);
/// Focuses the named field (a line edit, or an editable combo box's) and pastes text over what it holds,
/// as the clipboard would put it in: in one piece, whatever characters it holds.
void paste(QWidget *dialog, const char *name, const QString &text);
/// Presses and releases a key in the control that has the focus (or the dialog itself).
void press(QWidget *dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// The objectName of the control with the focus inside dialog.
QString focused(QWidget *dialog);
/// Presses a key as press does and returns the objectName of the control that has the focus afterwards, for
/// the tests that follow the focus through a dialog's key table.
QString focusAfterPress(QWidget *dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// Clicks the named button with the mouse.
void click(QWidget *dialog, const char *name);

/// Arms an answer for the next message box, then runs action (which makes the box appear) and returns what
/// the box showed, as "icon|title|text|buttons|default" (see describe); the dialog is reactivated afterwards.
QString answerMessage(QWidget *dialog, QMessageBox::StandardButton answer,
                      const std::function<void()> &action);
/// A message in one comparable line: "Warning|提示信息|起始日期格式错误，请重新输入！|Ok|Ok".
QString describe(const ModalDriver::Message &message);

} // namespace DialogDriver
