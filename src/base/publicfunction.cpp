/*
 * Checks typed dates and numbers, moves the focus between a dialog's controls and shows its
 * messages. Focus moves depend on the dynamic TabIndex property: the controls carrying it are
 * sorted by it, then searched from the focused one in the direction of the step. A refused number
 * is reported through ShowMessage, while a refused date is left to the caller to report.
 */
#include "base/publicfunction.h"

#include "base/FittedMessageBox.h"
#include "base/TextTrim.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace publicfunction {

namespace {

const char *const kTabIndex = "TabIndex";

bool hasTabIndex(const QWidget *w)
{
    // An unset property reads as 0 through toInt, so this test must come before tabIndexOf to tell
    // it from a real position 0.
    return w->property(kTabIndex).isValid();
}

int tabIndexOf(const QWidget *w)
{
    return w->property(kTabIndex).toInt();
}

// The control that owns the focus: the focus may sit in an inner widget of a control (the line edit of an
// editable combo box), which carries no tab position of its own.
QWidget *activeControl(QWidget *dialog)
{
    QWidget *w = dialog->focusWidget();
    while (w && w != dialog && !hasTabIndex(w))
        w = w->parentWidget();
    return (w && w != dialog) ? w : nullptr;
}

bool eligible(QWidget *dialog, QWidget *w)
{
    const bool kind =
        qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPushButton *>(w);
    // Visibility is judged relative to the dialog, so a control not hidden itself counts even
    // while the dialog is not yet on screen.
    return kind && w->isEnabled() && w->isVisibleTo(dialog);
}

void moveFocus(QWidget *dialog, int step)
{
    QWidget *active = activeControl(dialog);
    if (!active)
        return;
    const int activeTab = tabIndexOf(active);

    std::vector<QWidget *> controls;
    for (QWidget *w : dialog->findChildren<QWidget *>())
        if (hasTabIndex(w))
            controls.push_back(w);
    const int n = int(controls.size());

    // A bubble sort that swaps only on strictly greater keeps the control order among equal tab positions.
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n - i; ++j)
            if (tabIndexOf(controls[order[j]]) > tabIndexOf(controls[order[j + 1]]))
                std::swap(order[j], order[j + 1]);

    int k = 0;
    while (k < n && tabIndexOf(controls[order[k]]) != activeTab)
        ++k;

    // Starts beside the active control and does not wrap. With positions 0, 1, 2, 3, focus on 1
    // and 2 disabled, a step of +1 passes over 2 and stops at 3; when nothing eligible remains,
    // the focus stays put.
    for (int p = k + step; p >= 0 && p < n; p += step) {
        QWidget *w = controls[order[p]];
        if (eligible(dialog, w)) {
            // The tab reasons make a line edit select its text, as a real Tab key would.
            w->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace

int IsValidDate(QString &text)
{
    // The back reference \2 demands the same separator twice: 2024/3/5 matches, 2024-3/5 does not.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{3,4})([-/.])(\\d{1,2})\\2(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return 0;
    const int year = m.captured(1).toInt();
    const int month = m.captured(3).toInt();
    const int day = m.captured(4).toInt();
    // Three digits such as 099 pass the pattern, so the year is tested here; isValid refuses days
    // like 2023-02-29.
    if (year < 100 || !QDate::isValid(year, month, day))
        return 0;
    text = QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd"));
    return 1;
}

void FocusNextControl(QWidget *dialog)
{
    moveFocus(dialog, +1);
}

void FocusPrevControl(QWidget *dialog)
{
    moveFocus(dialog, -1);
}

QString DefaultTitle()
{
    return QStringLiteral("Tarnex");
}

bool checkNumber(QWidget *parent, const QString &text)
{
    // Accepts "5.", ".5" and "-1e3"; an empty text or a lone "." has no digit and is refused with
    // the message.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(TextTrim::trimSpaces(text)).hasMatch())
        return true;
    ShowMessage(parent, QMessageBox::NoIcon, DefaultTitle(),
                QStringLiteral("输入非法字符，请输入正确的数字！"));
    return false;
}

QMessageBox::StandardButton ShowMessage(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    // Widgets need a QApplication; the cast also gives null for a plain QCoreApplication or no
    // application at all.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        return defaultButton;
    }
    FittedMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace publicfunction
