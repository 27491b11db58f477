#include "dialogs/common/QueryDialog.h"

#include "base/publicfunction.h"
#include "config/LoadedRecord.h"
#include "config/ProfileTable.h"
#include "dialogs/common/DialogMessage.h"
#include "dialogs/common/MeasuredLabel.h"

#include <tarnex/CSysCfg.h>
#include <tarnex/Error.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

const char *const kTabIndex = "TabIndex";
// The caller's length, which 0 and lengths past Qt's limit make differ from the field's maxLength().
const char *const kGivenMaxLength = "GivenMaxLength";
const char *const kCancels = "Cancels";

bool cancels(const QWidget *control)
{
    return control && control->property(kCancels).toBool();
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool isKeypadStar(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Asterisk && (event->modifiers() & Qt::KeypadModifier);
}

// Focus that leaves the window (a message box, a popup list) is no move between controls.
bool leavesWindow(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Keeps only letters and digits of whatever reaches the field (typing, paste, drop, setText): the
// offending characters are dropped, the rest of the insertion stays.
class LettersAndDigitsValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (isAsciiLetterOrDigit(input.at(i)))
                kept += input.at(i);
            else if (i < pos)
                --newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

// An operator's wrong input never throws, but a database or a list may fail inside a handler; Qt ends
// the process when an exception leaves one, so every handler runs behind this.
template <class F> bool guarded(QWidget *dialog, F &&f)
{
    try {
        f();
        return true;
    } catch (const tarnex::Error &e) {
        DialogMessage::warning(dialog, e.description());
    } catch (const std::exception &e) {
        DialogMessage::warning(dialog, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace

QueryDialog::QueryDialog(const QString &className, const QString &caption, QWidget *parent) : QDialog(parent)
{
    setObjectName(className);
    setWindowTitle(caption);
    setModal(true);
}

QueryDialog::~QueryDialog() = default;

void QueryDialog::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    load();
}

void QueryDialog::unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    unloaded();
}

void QueryDialog::setMaxLength(const QString &field, qint32 length)
{
    ensureLoaded();
    auto *edit = findChild<QLineEdit *>(field);
    if (!edit)
        throw tarnex::Error(tarnex::Error::InvalidPropertyValue, objectName() + QLatin1Char('.') + field,
                            QStringLiteral("没有这个字段"));
    if (length < 0)
        throw tarnex::Error(tarnex::Error::InvalidPropertyValue, objectName() + QLatin1Char('.') + field,
                            QStringLiteral("无效的属性值：最大长度不能为负数"));
    // 0 means no limit; QLineEdit's own largest limit is 32767.
    edit->setMaxLength(length == 0 ? 32767 : qMin(length, 32767));
    edit->setProperty(kGivenMaxLength, length);
}

qint32 QueryDialog::givenMaxLength(const QLineEdit &field)
{
    return field.property(kGivenMaxLength).toInt();
}

void QueryDialog::showModal()
{
    ensureLoaded();
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    m_pendingLeave = nullptr;
    m_escPressed = false;
    focusFirstControl();
    exec();
}

QLabel *QueryDialog::label(const char *name, const QString &text, QWidget *buddy)
{
    auto *l = new MeasuredLabel(text, this);
    l->setObjectName(QLatin1String(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QLabel *QueryDialog::label(const char *name, int index, const QString &text, QWidget *buddy)
{
    QLabel *l = label(name, text, buddy);
    l->setProperty("Index", index);
    return l;
}

void QueryDialog::nameControl(QWidget *widget, const char *name, int tabIndex)
{
    widget->setObjectName(QLatin1String(name));
    // The focus walk between controls reads the property; the dialog keeps its own copy, as reading a dynamic
    // property first searches every declared property of the widget's classes by name, and the dialog asks
    // at every key, focus change and opening.
    widget->setProperty(kTabIndex, tabIndex);
    m_tabIndex.insert(widget, tabIndex);
}

const int *QueryDialog::tabIndexOf(const QObject *widget) const
{
    const auto it = m_tabIndex.constFind(widget);
    return it == m_tabIndex.constEnd() ? nullptr : &*it;
}

void QueryDialog::setCancelButton(QPushButton *button)
{
    button->setProperty(kCancels, true);
    connect(button, &QPushButton::clicked, this, &QueryDialog::closeWithoutResult);
}

void QueryDialog::finishControls(std::vector<KeyRule> rules, int closeKeys)
{
    m_rules = std::move(rules);
    m_closeKeys = closeKeys;

    std::vector<QWidget *> tabbed;
    for (QWidget *w : findChildren<QWidget *>()) {
        // A label that takes no focus gets no keys nor focus of its own, and its clicks press nothing: the
        // filter would only see its paint and layout events go by.
        if (!qobject_cast<QLabel *>(w) || w->focusPolicy() != Qt::NoFocus || tabIndexOf(w))
            w->installEventFilter(this);
        if (tabIndexOf(w))
            tabbed.push_back(w);
        if (auto *button = qobject_cast<QPushButton *>(w)) {
            // Enter on a focused button presses it through the key rules; nothing is pressed on its own.
            button->setAutoDefault(false);
            button->setDefault(false);
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Typed text stays as typed: never a new entry, never completed to an entry's text.
            combo->setInsertPolicy(QComboBox::NoInsert);
            if (combo->isEditable()) {
                combo->setCompleter(nullptr);
                // Nor does leaving the box choose the entry whose text was typed: only a choice chooses.
                QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
                // Once the operator edits the text no entry is chosen any more; the text stays as typed.
                connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo](const QString &text) {
                    if (combo->currentIndex() == -1)
                        return;
                    QLineEdit *edit = combo->lineEdit();
                    const int cursor = edit->cursorPosition();
                    {
                        const QSignalBlocker blocker(combo);
                        combo->setCurrentIndex(-1);
                    }
                    edit->setText(text);
                    edit->setCursorPosition(cursor);
                });
            }
        }
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const KeyRule *rule = ruleFor(w);
            if (rule && rule->chars == CharRule::LettersAndDigits)
                edit->setValidator(new LettersAndDigitsValidator(edit));
        }
    }
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [this](const QWidget *a, const QWidget *b) { return *tabIndexOf(a) < *tabIndexOf(b); });
    for (size_t i = 1; i < tabbed.size(); ++i)
        QWidget::setTabOrder(tabbed[i - 1], tabbed[i]);
}

CSysCfg &QueryDialog::config()
{
    if (!m_cfg)
        m_cfg = LoadedRecord::make();
    return *m_cfg;
}

bool QueryDialog::confirmNoCondition()
{
    CSysCfg &cfg = config();
    if (cfg.Usermode == Profile::RefusesNoCondition) {
        DialogMessage::information(this, QStringLiteral("请输入查询条件!"));
        return false;
    }
    if (cfg.BankLevel == 2)
        return DialogMessage::question(
            this, QStringLiteral("未输入任何查询条件，查询可能需要很长时间，是否继续？"));
    return true;
}

bool QueryDialog::recheckFields(std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields) {
        if (!controlLeft(field)) {
            field->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void QueryDialog::runSubmit()
{
    guarded(this, [this] { submit(); });
}

void QueryDialog::finishWith(const QString &filter)
{
    m_szCurStr = filter;
    accept();
}

void QueryDialog::closeWithoutResult()
{
    reject();
}

QWidget *QueryDialog::controlOf(QObject *object) const
{
    // Keys and focus may arrive at an inner widget of a control (the line edit of an editable combo box).
    auto *w = qobject_cast<QWidget *>(object);
    while (w && w != this && !tabIndexOf(w))
        w = w->parentWidget();
    return w == this ? nullptr : w;
}

const QueryDialog::KeyRule *QueryDialog::ruleFor(const QWidget *control) const
{
    if (!control)
        return nullptr;
    const QString name = control->objectName();
    for (const KeyRule &r : m_rules)
        if (name == QLatin1String(r.control))
            return &r;
    return nullptr;
}

void QueryDialog::run(KeyMove move)
{
    switch (move) {
    case KeyMove::Pass:
    case KeyMove::Swallow:
        break;
    case KeyMove::Next:
        publicfunction::FocusNextControl(this);
        break;
    case KeyMove::Prev:
        publicfunction::FocusPrevControl(this);
        break;
    case KeyMove::Submit:
        runSubmit();
        break;
    }
}

bool QueryDialog::handleKey(QWidget *control, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_closeKeys & EscCloses)
            closeWithoutResult();
        else if ((m_closeKeys & EscClosesOnRelease) && !event->isAutoRepeat())
            m_escPressed = true;
        return true;
    }
    const KeyRule *rule = ruleFor(control);
    if (isKeypadStar(event)) {
        if (rule && rule->keypadStar != KeyMove::Pass) {
            run(rule->keypadStar);
            return true;
        }
        if (m_closeKeys & KeypadStarCloses) {
            closeWithoutResult();
            return true;
        }
    }
    if (isEnter(event)) {
        if (rule) {
            if (rule->enterStep) {
                bool goOn = false;
                guarded(this, [&] { goOn = rule->enterStep(); });
                if (!goOn)
                    return true;
            }
            if (rule->enter == KeyMove::Pass)
                return false;
            run(rule->enter);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            if (button->isEnabled())
                button->click();
        }
        return true;
    }
    if (!rule)
        return false;
    if (event->key() == Qt::Key_Down && rule->downStep) {
        bool goOn = false;
        guarded(this, [&] { goOn = rule->downStep(); });
        if (!goOn)
            return true;
    }
    const KeyMove move = event->key() == Qt::Key_Down ? rule->down
                         : event->key() == Qt::Key_Up ? rule->up
                                                      : KeyMove::Pass;
    if (move == KeyMove::Pass)
        return false;
    run(move);
    return true;
}

bool QueryDialog::handleKeyRelease(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || !(m_closeKeys & EscClosesOnRelease))
        return false;
    // A held key repeats its release too; only the last, real one closes.
    if (!event->isAutoRepeat() && std::exchange(m_escPressed, false))
        closeWithoutResult();
    return true;
}

void QueryDialog::focusLeft(QWidget *control, QWidget *to)
{
    // Leaving for Cancel is not leaving the field yet: the operator may be leaving the dialog, and no
    // refusal may keep him in it. If he stays, the field's rule runs once the focus moves on from Cancel.
    if (cancels(to)) {
        if (!cancels(control))
            m_pendingLeave = control;
        return;
    }
    if (cancels(control) && m_pendingLeave) {
        const QPointer<QWidget> pending = std::exchange(m_pendingLeave, nullptr);
        if (pending && pending != to) {
            leave(pending);
            if (m_clickCancelled)
                return;
        }
    }
    leave(control);
}

void QueryDialog::leave(QWidget *control)
{
    bool accepted = true;
    if (!guarded(this, [&] { accepted = controlLeft(control); }))
        accepted = false;
    if (!accepted)
        refuseLeave(control);
}

void QueryDialog::refuseLeave(QWidget *control)
{
    m_clickCancelled = true;
    // The focus is still on its way to the other control; take it back once that move is over.
    QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(control)] {
        m_clickCancelled = false;
        if (field)
            field->setFocus(Qt::OtherFocusReason);
    });
}

bool QueryDialog::swallowsClick(QObject *watched, QEvent *event) const
{
    if (!m_clickCancelled)
        return false;
    const QEvent::Type t = event->type();
    return (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
            t == QEvent::MouseButtonDblClick) &&
           qobject_cast<QAbstractButton *>(watched);
}

bool QueryDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (swallowsClick(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        // A popup list of a combo box keeps its own keys.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this) {
            bool handled = true;
            guarded(this, [&] { handled = handleKey(controlOf(watched), static_cast<QKeyEvent *>(event)); });
            return handled;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this) {
            bool handled = false;
            guarded(this, [&] { handled = handleKeyRelease(static_cast<QKeyEvent *>(event)); });
            if (handled)
                return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (!leavesWindow(focus->reason())) {
            if (QWidget *c = controlOf(watched); c && c == watched) {
                // Qt has already made the control that takes the focus the focus widget.
                QWidget *to = QApplication::focusWidget();
                focusLeft(c, to && to->window() == this ? controlOf(to) : nullptr);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void QueryDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the dialog itself (no control has the focus) follow the same close rules; QDialog's own
    // Enter and Esc handling never runs.
    if (event->key() == Qt::Key_Escape || isEnter(event) || isKeypadStar(event)) {
        guarded(this, [&] { handleKey(nullptr, event); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void QueryDialog::keyReleaseEvent(QKeyEvent *event)
{
    bool handled = false;
    guarded(this, [&] { handled = handleKeyRelease(event); });
    if (!handled)
        QDialog::keyReleaseEvent(event);
}

void QueryDialog::focusFirstControl()
{
    QWidget *first = nullptr;
    int firstIndex = 0;
    for (QWidget *w : findChildren<QWidget *>()) {
        const int *index = tabIndexOf(w);
        if (!index || !w->isEnabled() || !w->isVisibleTo(this) || w->focusPolicy() == Qt::NoFocus ||
            w->inherits("QCheckBox"))
            continue;
        if (!first || *index < firstIndex) {
            first = w;
            firstIndex = *index;
        }
    }
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}
