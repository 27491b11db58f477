#pragma once

#include "support/EveryDialog.h"

#include <QApplication>
#include <QTimer>

/// Closes every message box that comes up with its default answer, so that no refusal blocks the run.
class MessageAnswerer
{
public:
    MessageAnswerer()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [] { EveryDialog::answerMessage(QApplication::activeModalWidget()); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
