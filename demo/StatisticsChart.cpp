#include "StatisticsChart.h"

#include <QAbstractItemModel>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHorizontalStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

StatisticsChart::StatisticsChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statisticsChart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(new QChart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumWidth(360);
    layout->addWidget(m_view);
    clear();
}

void StatisticsChart::clear()
{
    m_categories.clear();
    m_passed.clear();
    m_notPassed.clear();
    QChart *chart = m_view->chart();
    chart->removeAllSeries();
    // A removed axis is the caller's again; the series go with removeAllSeries().
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(QStringLiteral("验印结果统计"));
}

bool StatisticsChart::setRows(const QAbstractItemModel &model, const QStringList &columns)
{
    clear();
    auto column = [&](const char *name) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const int opcode = column("opcode");
    const int passed = column("passed");
    const int notPassed = column("NotPassed");
    const int percent = column("percent");
    if (opcode < 0 || passed < 0 || notPassed < 0 || percent < 0)
        return false;

    auto *passedSet = new QBarSet(QStringLiteral("通过"));
    auto *notPassedSet = new QBarSet(QStringLiteral("未通过"));
    passedSet->setColor(QColor(0x2e, 0x7d, 0x32));
    notPassedSet->setColor(QColor(0xc6, 0x28, 0x28));
    qreal highest = 0;
    for (int r = 0; r < model.rowCount(); ++r) {
        const qreal p = model.index(r, passed).data().toDouble();
        const qreal n = model.index(r, notPassed).data().toDouble();
        m_categories.append(model.index(r, opcode).data().toString() + QStringLiteral(" (") +
                            model.index(r, percent).data().toString() + u')');
        m_passed.append(p);
        m_notPassed.append(n);
        *passedSet << p;
        *notPassedSet << n;
        highest = std::max(highest, p + n);
    }
    // Bars across the chart: the operators' codes and percentages stay readable for a few dozen operators.
    auto *series = new QHorizontalStackedBarSeries;
    series->append(passedSet);
    series->append(notPassedSet);
    series->setLabelsVisible(true);
    QChart *chart = m_view->chart();
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(m_categories);
    // Small enough for one line a bar beside a few dozen bars; a label without room is cut to "...".
    QFont small = x->labelsFont();
    small.setPointSizeF(std::min<qreal>(small.pointSizeF() > 0 ? small.pointSizeF() : 9, 8));
    x->setLabelsFont(small);
    x->setTruncateLabels(false);
    chart->addAxis(x, Qt::AlignLeft);
    series->attachAxis(x);
    auto *y = new QValueAxis;
    y->setRange(0, highest > 0 ? highest : 1);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTitleText(QStringLiteral("票据张数"));
    chart->addAxis(y, Qt::AlignBottom);
    series->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return true;
}
