#include "ResultColumns.h"

#include "PagedSqlModel.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

void ResultColumns::fit(QTableView &view, const PagedSqlModel &model)
{
    // The first page and the titles, as the view measures them.
    view.resizeColumnsToContents();
    const QFontMetrics fm(view.font());
    // The room the view's items keep beside their text, and the grid line.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
                       (view.showGrid() ? 1 : 0) + fm.horizontalAdvance(u' ');
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString widest = model.widestText(c);
        if (widest.isEmpty())
            continue;
        const int wanted = fm.horizontalAdvance(widest) + margin;
        if (view.columnWidth(c) < wanted)
            view.setColumnWidth(c, wanted);
    }
}
