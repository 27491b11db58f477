#pragma once

#include <initializer_list>

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

/// The log dialogs' layout: their fields in a framed panel, a label and its field on each row, and the
/// buttons right-aligned below the panel.
namespace FieldPanel {

struct Row
{
    QLabel *label;
    QWidget *field;
};

/// Lays dialog out and answers the panel's grid (row i holds rows[i]: the label in column 0, the field in
/// column 1) for what a dialog places beside its fields. fieldChars is the field column's least width in
/// average characters.
QGridLayout *layOut(QDialog &dialog, std::initializer_list<Row> rows,
                    std::initializer_list<QPushButton *> buttons, int fieldChars);

} // namespace FieldPanel
