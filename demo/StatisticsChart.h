#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractItemModel;
class QChart;
class QChartView;

/// The seal result statistics as a chart beside their rows: one stacked bar per operator, passed and not
/// passed, named by the operator's code and pass percentage.
class StatisticsChart : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsChart(QWidget *parent = nullptr);

    /// Draws the rows of model; columns are found by their names (opcode, passed, NotPassed, percent) in
    /// columns. False when a column is missing (the chart is empty then).
    bool setRows(const QAbstractItemModel &model, const QStringList &columns);
    void clear();

    /// What the chart shows: one category a bar ("1003 (66.67%)"), and the bars' two values.
    QStringList categories() const { return m_categories; }
    QList<qreal> passed() const { return m_passed; }
    QList<qreal> notPassed() const { return m_notPassed; }

private:
    QChartView *m_view = nullptr;
    QStringList m_categories;
    QList<qreal> m_passed;
    QList<qreal> m_notPassed;
};
