#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

struct LabelMeasures;

/// A label that works out its size once for its text, font and look, for every dialog that shows the same
/// text: laying out the texts of its labels is most of what opening a small dialog costs. It measures as a
/// plain label does, except that a label told wrapsAtBlanks breaks the lines of its plain text only at blanks
/// (at runs of two or more blanks where the text has them, as between the entries of a legend "1: 增加行员 2:
/// 删除行员  "), never inside a word: a word is broken only when it is wider than the label, and the label is
/// never narrower than its widest word.
class MeasuredLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MeasuredLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    /// Breaks the lines of a wrapping label only at blanks (see above); off by default.
    void setWrapsAtBlanks(bool on);
    bool wrapsAtBlanks() const { return m_wrapsAtBlanks; }

    /// The lines a wrapping label shows in a text width of width pixels (its whole text as one line when
    /// it does not wrap).
    QStringList lines(int width) const;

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
        bool wrapsAtBlanks = false;
        bool operator==(const Look &o) const
        {
            return style == o.style && wordWrap == o.wordWrap && margin == o.margin && indent == o.indent &&
                   contents == o.contents && alignment == o.alignment && textFormat == o.textFormat &&
                   frameWidth == o.frameWidth && wrapsAtBlanks == o.wrapsAtBlanks;
        }
    };

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LabelMeasures &measures() const;
    bool breaksAtBlanks() const;
    int extraWidth() const;
    int extraHeight() const;
    int widestWord() const;

    // The measures found for the text, font and look the label had then; looked up again when one changed.
    mutable LabelMeasures *m_measures = nullptr;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable Look m_measuredLook;
    bool m_wrapsAtBlanks = false;
};
