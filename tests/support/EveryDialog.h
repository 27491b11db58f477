#pragma once

#include <QList>
#include <QString>

#include <functional>

class CTarnex;
class QWidget;

/// Every member and log type code of CTarnex that opens a dialog, as a host calls them: a test that must
/// reach every dialog walks this table, and a new dialog joins every such test by one row here.
namespace EveryDialog {

struct Opening
{
    const char *name;
    std::function<void(CTarnex &)> call;
};

/// The maximum lengths handed to the members (0: no limit).
struct Lengths
{
    qint32 clerk = 0;
    qint32 acc = 0;
    qint32 cheque = 0;
    qint32 branch = 0;
    qint32 yjk = 0;
};

/// One opening a member or code, with three-entry lists, two entries counted, every field switched on.
QList<Opening> openings(const Lengths &lengths = {});

/// Answers widget as an operator in a hurry does when it is a message box (its default button, else its
/// escape button, else a plain close); false for any other widget.
bool answerMessage(QWidget *widget);

} // namespace EveryDialog
