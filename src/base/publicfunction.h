#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

/// Routines every query dialog shares.
namespace publicfunction {

/// 1 when text is a calendar date (year-month-day with -, / or . between, one- or two-digit month and day,
/// years 100 to 9999), which is then rewritten as "yyyy-mm-dd"; 0 otherwise, text unchanged.
int IsValidDate(QString &text);

/// Moves the focus to the next enabled, visible line edit, combo box or push button after the dialog's
/// focused control in the order of the controls' TabIndex property; nothing past the last one.
void FocusNextControl(QWidget *dialog);
/// As FocusNextControl, towards the first control.
void FocusPrevControl(QWidget *dialog);

/// True when the trimmed text is a number (sign, digits with at most one decimal point, exponent); otherwise
/// shows "输入非法字符，请输入正确的数字！" over parent and answers false.
bool checkNumber(QWidget *parent, const QString &text);

/// The caption of the component's own messages that have no title of their own.
QString DefaultTitle();

/// Shows one modal message box over parent and answers the button pressed. A process without a widget
/// application (a service, a benchmark) gets the text on its log instead and the default button as answer.
QMessageBox::StandardButton ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                        const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

} // namespace publicfunction
