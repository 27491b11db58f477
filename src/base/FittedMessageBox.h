#pragma once

#include <QMessageBox>

/// The dialogs' message box: as wide as its caption needs beside a window manager's buttons (a title bar
/// never shows a caption cut to "T…"), and as wide as its text on one line where the screen has the room,
/// so that a question never wraps a word apart ("是否继 / 续？"). Qt's own box wraps texts past half the
/// screen and makes room for a caption only in the font of Qt's own title bars.
class FittedMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    FittedMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                     QWidget *parent = nullptr);

    /// The width a caption needs in a window manager's title bar: its text and room for an icon and
    /// three buttons.
    static int captionWidth(const QString &caption, const QFont &font);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fit();
};
