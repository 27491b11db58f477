#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CTarnex;

/// One query the demo host offers: which CTarnex member it calls (with which log type code), which log table
/// its SELECT reads, and the field length it hands in.
class QueryKind
{
public:
    enum class Member
    {
        showClerk,
        showAcc,
        showBranch,
        ShowYJK,
        showDate,
        showComplex,
        showComplexEx,
    };

    QString caption; // the button's text
    Member member = Member::showComplex;
    QString code;  // the log type code of showComplex / showComplexEx
    QString table; // the log table the host reads; empty: the filter is the statement (or no dialog opens)
    qint32 length = 0; // the one field length of the simple members

    /// Every query of the demo, in the order the window offers them.
    static const QList<QueryKind> &all();
    /// The query a command line names ("showAcc 19", "showComplex YWRZ", "showDate"); a showComplex code of
    /// its own reaches the general log dialog, as in the component. Nothing when the member is unknown.
    static std::optional<QueryKind> fromArguments(const QStringList &arguments);

    /// The member's name as a host binds to it.
    QString memberName() const;
    /// The call as the command line writes it ("showComplex YWRZ", "showAcc 19").
    QString callText() const;
    /// The query's name in words as operators know it (验印日志, 按行员查询): the title of its result, its
    /// report and the default name of its files. The call stays in the outcome line and the tooltips.
    QString title() const;
    /// True when the member is a simple one-field member (its filter reads the business log).
    bool isSimple() const;
    /// True for the seal result statistics, whose filter is a complete statement.
    bool isStatistics() const;

    /// Calls the member with the host's lists and lengths; the outcome is in t's SQLStr and last error.
    void invoke(CTarnex &t) const;
    /// The host's statement around a filter: "select * from <table>" + filter, or the filter itself for the
    /// seal result statistics, whose filter is a complete statement.
    QString statement(const QString &filter) const;
};
