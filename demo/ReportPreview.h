#pragma once

#include "ResultExport.h"

class PagedSqlModel;
class QWidget;

/// The print preview of a result's report (Qt's preview dialog), from which it is printed: the pages as the
/// PDF export draws them. A preview holds its pages in memory, so it shows the first kPreviewRows rows of a
/// longer result; printing from it prints every row.
class ReportPreview
{
public:
    static constexpr int kPreviewRows = 2000;

    /// Shows the preview over parent until it is closed; printing from it asks for the printer as usual.
    static void exec(QWidget *parent, const PagedSqlModel &model, const ResultExport::Heading &heading);
};
