#include "base/FittedMessageBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include <algorithm>

FittedMessageBox::FittedMessageBox(Icon icon, const QString &title, const QString &text,
                                   StandardButtons buttons, QWidget *parent)
    : QMessageBox(icon, title, text, buttons, parent)
{
}

int FittedMessageBox::captionWidth(const QString &caption, const QFont &font)
{
    // Title bars draw their caption in a larger, often bold face; their buttons are about a line high
    // and a half wide each.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics fm(bold);
    return fm.horizontalAdvance(caption) * 5 / 4 + 7 * fm.height();
}

void FittedMessageBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event); // Qt sizes the box here
    fit();
}

void FittedMessageBox::fit()
{
    auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || !layout())
        return;
    const QScreen *where = screen();
    const int room = where ? where->availableGeometry().width() * 9 / 10 : 1000;
    int width = this->width();
    // One line when it fits the screen: a wrapped line of Chinese text breaks wherever it runs out.
    if (label->wordWrap()) {
        const QFontMetrics fm(label->font());
        int textWidth = 0;
        for (const QString &line : label->text().split(u'\n'))
            textWidth = std::max(textWidth, fm.horizontalAdvance(line));
        const int around = width - label->width();
        if (textWidth + around + fm.averageCharWidth() <= room) {
            label->setWordWrap(false);
            label->setMinimumWidth(textWidth + fm.averageCharWidth());
            width = std::max(width, textWidth + around + fm.averageCharWidth());
        }
    }
    width = std::min(room, std::max(width, captionWidth(windowTitle(), font())));
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(width, std::max(height, layout()->totalMinimumSize().height()));
}
