#pragma once

#include <initializer_list>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

/// The log dialogs' one layout: their fields in a framed panel, each to the right of its label, and the
/// buttons below the panel at its right edge.
namespace DialogLayout {

struct Row
{
    QLabel *label;
    QWidget *field;
};

/// Lays out dialog; the fields' column is at least fieldChars average characters wide. Answers the panel's
/// grid, rows 0 to rows.size() - 1 taken, for a dialog that places more in it.
QGridLayout *build(QDialog &dialog, std::initializer_list<Row> rows,
                   std::initializer_list<QPushButton *> buttons, int fieldChars);

} // namespace DialogLayout
