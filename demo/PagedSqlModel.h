#pragma once

#include "ColumnDictionary.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {
class DbConnection;
}

/// The rows of one statement for a view, read a page at a time as the view asks for them: a bank's log holds
/// millions of rows, and a view shows a few dozen. The total comes from a count(*) over the same statement,
/// so the scroll bar has its real size at once; a page is the statement with a limit and an offset, and a
/// sort is the statement again with an order. Column titles come from the demo's column dictionary, the raw
/// name in the tooltip.
///
/// A long statement (the count of a large result, the first page of an order no index serves) does not
/// freeze the window on SQLite: while it runs, the window's own events (painting, timers, the busy cursor)
/// are processed every few dozen milliseconds, the operator's input waits. Meanwhile the model answers
/// from what it holds and runs nothing: a page it does not hold reads empty and is painted again once the
/// statement is done; a new statement, an order or an export asked for then is refused.
class PagedSqlModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kPageRows = 256;

    explicit PagedSqlModel(QObject *parent = nullptr);
    ~PagedSqlModel() override;

    /// Shows the rows of statement over connection (kept for the pages); table names the dictionary of the
    /// column titles. False with error() when the statement cannot run; the model is empty then.
    bool setStatement(std::unique_ptr<db::DbConnection> connection, const QString &statement,
                      const QString &table);
    /// No rows, no columns, no connection.
    void clear();

    QString statement() const { return m_statement; }
    /// The dictionary the column titles come from.
    QString table() const { return m_table; }
    QString error() const { return m_error; }
    /// The raw column names of the result.
    QStringList columnNames() const { return m_columns; }
    /// The column's title in words.
    QString columnTitle(int column) const;
    /// What the column's values are: the dictionary's kind of a known log column, otherwise the type the
    /// database declares (a number type, a date or time type, or text). Numbers sort as numbers and stand
    /// right-aligned even where the log keeps them as text.
    ColumnDictionary::Kind columnKind(int column) const;
    /// A text as wide as the widest value the column holds for a kind of fixed width (a number of the most
    /// digits in the result, a date, a time); empty for text, whose width is that of the rows shown.
    QString widestText(int column) const;
    /// The database column the rows are ordered by (empty: the statement's own order).
    QString sortColumn() const;
    Qt::SortOrder sortOrder() const { return m_order; }
    /// Statements run for pages since the last setStatement (for the tests of reading on demand).
    int pagesRead() const { return m_pagesRead; }
    /// Reads the pages of rows first to last that are not held, in one statement, processing the window's
    /// events meanwhile as the opening does (a view's own asks for rows come from its painting, where no
    /// events may be processed): for the screen of a new order, whose rows cost a sort over every row.
    void readRows(int first, int last);
    /// True when the window's events are processed while the model's long statements run (SQLite).
    bool keepsWindowPainting() const;
    /// True while a statement of the model runs and the window's events are processed meanwhile.
    bool isBusy() const { return m_busy; }
    /// Statements asked for while another ran, and refused (for the tests; never reset).
    int statementsRefused() const { return m_refused; }

    /// Every row of the result in the current order, read past the page cache; row gets the values as texts
    /// and returns false to stop. False with error() when the database fails (a stop is no failure).
    bool forEachRow(const std::function<bool(const QStringList &row)> &row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    class Running;

    /// The total and the widest numbers of the result (m_rows, m_widest are left alone); false with
    /// *error when the database fails.
    bool countRows(const QStringList &columns, const QList<ColumnDictionary::Kind> &kinds, int *rows,
                   QList<int> *widest, QString *error) const;
    /// True (and counted) when a statement runs already and another must not.
    bool refuseWhileBusy() const;
    QString orderedStatement() const;
    /// The rows of page number, read when not held.
    const QList<QVariantList> *page(int number) const;
    /// Reads pages first to last in one statement; the window's events are processed meanwhile only when
    /// withEvents.
    void readPages(int first, int last, bool withEvents) const;

    std::unique_ptr<db::DbConnection> m_connection;
    QString m_statement;
    QString m_table;
    QStringList m_columns;
    QList<ColumnDictionary::Kind> m_kinds;
    QList<bool> m_storedAsText; // a number kept in a text column sorts through a cast
    QList<int> m_widest;        // characters of the longest value of a number column, -1 when unknown
    int m_rows = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    mutable QString m_error; // also the failure of a read for an export
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_recent; // page numbers, the most recently used last
    mutable int m_pagesRead = 0;
    mutable bool m_busy = false;
    mutable bool m_missedPage = false; // a page was asked for while busy: paint the rows again after
    mutable int m_refused = 0;
};
