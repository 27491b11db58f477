#include "dialogs/common/MeasuredLabel.h"

#include <QHash>
#include <QStyle>

#include <memory>

// What a label of one text, font and look measures; the same for every label that shows it.
struct LabelMeasures
{
    QSize sizeHint;
    QSize minimumSizeHint;
    QHash<int, int> heightForWidth;
};

namespace {

QHash<QString, std::shared_ptr<LabelMeasures>> &cache()
{
    static QHash<QString, std::shared_ptr<LabelMeasures>> measures;
    return measures;
}

MeasuredLabel::Look lookOf(const QLabel &label)
{
    MeasuredLabel::Look look;
    look.style = label.style();
    look.wordWrap = label.wordWrap();
    look.margin = label.margin();
    look.indent = label.indent();
    look.contents = label.contentsMargins();
    look.alignment = int(label.alignment());
    look.textFormat = int(label.textFormat());
    look.frameWidth = label.frameWidth();
    return look;
}

QString keyOf(const QString &text, const QFont &font, const MeasuredLabel::Look &look)
{
    const QMargins &m = look.contents;
    return QStringList{font.key(),
                       look.style ? look.style->name() : QString(),
                       QString::number(look.wordWrap),
                       QString::number(look.margin),
                       QString::number(look.indent),
                       QString::number(m.left()),
                       QString::number(m.top()),
                       QString::number(m.right()),
                       QString::number(m.bottom()),
                       QString::number(look.alignment),
                       QString::number(look.textFormat),
                       QString::number(look.frameWidth),
                       text}
        .join(QChar(0x1f));
}

} // namespace

MeasuredLabel::MeasuredLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

LabelMeasures &MeasuredLabel::measures() const
{
    const Look look = lookOf(*this);
    if (!m_measures || !(look == m_measuredLook) || text() != m_measuredText || font() != m_measuredFont) {
        std::shared_ptr<LabelMeasures> &entry = cache()[keyOf(text(), font(), look)];
        if (!entry)
            entry = std::make_shared<LabelMeasures>();
        m_measures = entry.get();
        m_measuredText = text();
        m_measuredFont = font();
        m_measuredLook = look;
    }
    return *m_measures;
}

QSize MeasuredLabel::sizeHint() const
{
    LabelMeasures &m = measures();
    if (!m.sizeHint.isValid())
        m.sizeHint = QLabel::sizeHint();
    return m.sizeHint;
}

QSize MeasuredLabel::minimumSizeHint() const
{
    LabelMeasures &m = measures();
    if (!m.minimumSizeHint.isValid())
        m.minimumSizeHint = QLabel::minimumSizeHint();
    return m.minimumSizeHint;
}

int MeasuredLabel::heightForWidth(int width) const
{
    LabelMeasures &m = measures();
    const auto it = m.heightForWidth.constFind(width);
    if (it != m.heightForWidth.constEnd())
        return *it;
    const int height = QLabel::heightForWidth(width);
    m.heightForWidth.insert(width, height);
    return height;
}
