#include "ResultExport.h"

#include "PagedSqlModel.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>

namespace ResultExport {

QString selectionAsTsv(const QAbstractItemModel &model, const QModelIndexList &selection)
{
    QMap<int, QMap<int, QString>> cells; // row, column, text
    int first = INT_MAX;
    int last = -1;
    for (const QModelIndex &index : selection) {
        cells[index.row()][index.column()] = model.data(index).toString();
        first = std::min(first, index.column());
        last = std::max(last, index.column());
    }
    QString text;
    for (auto row = cells.cbegin(); row != cells.cend(); ++row) {
        QStringList fields;
        for (int column = first; column <= last; ++column)
            fields.append(row.value().value(column));
        // A tab or line end inside a value would move the cells after it.
        for (QString &f : fields)
            f.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
        text += fields.join(u'\t') + u'\n';
    }
    return text;
}

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &f : fields) {
        if (f.contains(u',') || f.contains(u'"') || f.contains(u'\n') || f.contains(u'\r'))
            quoted.append(u'"' + QString(f).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
        else
            quoted.append(f);
    }
    return quoted.join(u',') + QStringLiteral("\r\n");
}

namespace {

constexpr int kProgressEvery = 500;

// Tells progress every few hundred rows; false once it asked to stop.
class Counter
{
public:
    explicit Counter(const Progress &progress) : m_progress(progress) {}
    bool next()
    {
        ++m_rows;
        if (m_progress && m_rows % kProgressEvery == 0 && !m_progress(m_rows))
            m_stopped = true;
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    const Progress &m_progress;
    int m_rows = 0;
    bool m_stopped = false;
};

QStringList titles(const PagedSqlModel &model)
{
    QStringList list;
    for (int c = 0; c < model.columnCount(); ++c)
        list.append(model.columnTitle(c));
    return list;
}

} // namespace

QString stoppedText()
{
    return QStringLiteral("导出已取消");
}

bool writeCsv(const PagedSqlModel &model, const QString &file, QString *error, const Progress &progress)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    out.write("\xEF\xBB\xBF");
    out.write(csvLine(titles(model)).toUtf8());
    Counter counter(progress);
    const bool read = model.forEachRow([&](const QStringList &row) {
        out.write(csvLine(row).toUtf8());
        return counter.next();
    });
    if (!read || counter.stopped()) {
        *error = read ? stoppedText() : model.error();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

namespace {

// Draws the report page by page: a table of millions of rows never has to fit in memory at once.
class Report
{
public:
    Report(QPrinter &printer, QPainter &painter) : m_printer(printer), m_painter(painter)
    {
        m_page = QRect(0, 0, printer.width(), printer.height());
        m_line = QFontMetrics(painter.font(), &printer).lineSpacing();
        m_y = 0;
    }

    void text(const QString &line, bool bold = false)
    {
        QFont f = m_painter.font();
        f.setBold(bold);
        m_painter.setFont(f);
        const QRect box = m_painter.boundingRect(QRect(0, m_y, m_page.width(), m_page.height()),
                                                 Qt::TextWrapAnywhere, line);
        if (m_y + box.height() > m_page.height())
            newPage();
        m_painter.drawText(QRect(0, m_y, m_page.width(), box.height()), Qt::TextWrapAnywhere, line);
        m_y += box.height();
        f.setBold(false);
        m_painter.setFont(f);
    }

    void space() { m_y += m_line / 2; }

    void setColumns(const QStringList &titles, const QList<int> &widths)
    {
        m_titles = titles;
        m_widths = widths;
    }

    void header() { row(m_titles, true); }

    void row(const QStringList &cells, bool bold = false)
    {
        if (m_y + m_line > m_page.height()) {
            newPage();
            if (!bold)
                header();
        }
        QFont f = m_painter.font();
        f.setBold(bold);
        m_painter.setFont(f);
        int x = 0;
        for (int i = 0; i < cells.size() && i < m_widths.size(); ++i) {
            const QString shown =
                m_painter.fontMetrics().elidedText(cells.at(i), Qt::ElideRight, m_widths.at(i) - m_line / 3);
            m_painter.drawText(QRect(x, m_y, m_widths.at(i), m_line), Qt::AlignLeft | Qt::AlignVCenter,
                               shown);
            x += m_widths.at(i);
        }
        if (bold)
            m_painter.drawLine(0, m_y + m_line, x, m_y + m_line);
        m_y += m_line;
        f.setBold(false);
        m_painter.setFont(f);
    }

    int width() const { return m_page.width(); }
    bool failed() const { return m_failed; }

private:
    void newPage()
    {
        if (!m_printer.newPage())
            m_failed = true;
        m_y = 0;
    }

    QPrinter &m_printer;
    QPainter &m_painter;
    QRect m_page;
    int m_line = 0;
    int m_y = 0;
    QStringList m_titles;
    QList<int> m_widths;
    bool m_failed = false;
};

} // namespace

bool writePdf(const PagedSqlModel &model, const QString &query, const QString &filter, const QString &file,
              QString *error, const Progress &progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setDocName(query);
    QPainter painter;
    if (!painter.begin(&printer)) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPointSizeF(8);
    painter.setFont(font);
    Report report(printer, painter);
    report.text(QStringLiteral("Tarnex 日志查询报表"), true);
    report.text(QStringLiteral("查询: ") + query);
    report.text(QStringLiteral("条件: ") + filter);
    report.text(QStringLiteral("行数: %1    打印时间: %2")
                    .arg(model.rowCount())
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    report.space();

    // Column widths after their titles and the first rows, scaled to the page.
    const QStringList heads = titles(model);
    QList<int> widths;
    const QFontMetrics fm(painter.font(), &printer);
    for (int c = 0; c < heads.size(); ++c) {
        int w = fm.horizontalAdvance(heads.at(c));
        for (int r = 0; r < std::min(model.rowCount(), 50); ++r)
            w = std::max(w, fm.horizontalAdvance(model.index(r, c).data().toString()));
        widths.append(w + fm.averageCharWidth() * 2);
    }
    int total = 0;
    for (int w : widths)
        total += w;
    if (total > report.width())
        for (int &w : widths)
            w = int(qint64(w) * report.width() / total);
    report.setColumns(heads, widths);
    report.header();
    Counter counter(progress);
    const bool read = model.forEachRow([&](const QStringList &row) {
        report.row(row);
        return counter.next();
    });
    painter.end();
    if (!read || counter.stopped()) {
        *error = read ? stoppedText() : model.error();
        QFile::remove(file);
        return false;
    }
    if (report.failed() || printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    return true;
}

} // namespace ResultExport
