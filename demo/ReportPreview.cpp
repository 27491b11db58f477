/*
 * Runs a modal print preview whose paint requests are all answered by ResultExport::writeReport(),
 * so screen and paper share one layout. The type of the target's paint engine decides between a
 * row-limited preview and a full print with a cancel button.
 */
#include "ReportPreview.h"

#include "PagedSqlModel.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>

void ReportPreview::exec(QWidget *parent, const PagedSqlModel &model, const ResultExport::Heading &heading)
{
    QPrinter printer(QPrinter::HighResolution);
    ResultExport::preparePrinter(printer, heading.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览 - ") + heading.title);
    // The lambda holds references to model and heading, which stay valid because exec() blocks
    // until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        // The preview draws into pictures kept in memory; a printer takes every row, with a way to stop.
        const bool preview = target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture;
        QString error;
        if (preview) {
            ResultExport::writeReport(*target, model, heading, &error, {}, kPreviewRows);
            return;
        }
        QProgressDialog progress(QStringLiteral("正在打印…"), QStringLiteral("取消"), 0, model.rowCount(),
                                 &dialog);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // Called after each 500 rows; returning false once the operator cancels makes
        // writeReport() abort the print run.
        ResultExport::writeReport(*target, model, heading, &error, [&progress](int rows) {
            progress.setValue(rows);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    });
    dialog.resize(1000, 720);
    dialog.exec();
}
