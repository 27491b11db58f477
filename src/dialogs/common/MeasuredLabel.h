#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

struct LabelMeasures;

/// A label that works out its size once for its text, font and look, for every dialog that shows the same
/// text: laying out the texts of its labels is most of what opening a small dialog costs.
class MeasuredLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MeasuredLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    /// Everything besides the text and the font that decides a label's size.
    struct Look
    {
        const QStyle *style = nullptr;
        bool wordWrap = false;
        int margin = 0;
        int indent = 0;
        QMargins contents;
        int alignment = 0;
        int textFormat = 0;
        int frameWidth = 0;
        bool operator==(const Look &o) const
        {
            return style == o.style && wordWrap == o.wordWrap && margin == o.margin && indent == o.indent &&
                   contents == o.contents && alignment == o.alignment && textFormat == o.textFormat &&
                   frameWidth == o.frameWidth;
        }
    };

private:
    LabelMeasures &measures() const;

    // The measures found for the text, font and look the label had then; looked up again when one changed.
    mutable LabelMeasures *m_measures = nullptr;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable Look m_measuredLook;
};
