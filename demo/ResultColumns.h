#pragma once

class PagedSqlModel;
class QTableView;

/// The widths of a result's columns: each as wide as its title, the rows of the first page and the widest
/// value its kind can hold in this result (every digit of its longest number, a whole date or time), so that
/// the last row of a million reads as whole as the first.
class ResultColumns
{
public:
    static void fit(QTableView &view, const PagedSqlModel &model);
};
