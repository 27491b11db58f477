#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// The lists the demo host hands to showComplex (parallel identifiers and descriptions), the same ones its
/// sample log tables were written with, so that a description chosen in a dialog finds its rows.
class HostLists
{
public:
    struct List
    {
        QList<qint16> ids;
        QStringList names;
        /// The count handed in with the list.
        qint32 count() const { return qint32(names.size()); }
    };

    /// YWRZ: business types (ywlog.OPTYPE).
    static List businessTypes();
    /// YYRZ: verification methods (yylog.OPTYPE) and results (yylog.Result).
    static List verifyMethods();
    static List verifyResults();
    /// HYRZ: teller administration operations by code (hylog.OPTYPE holds the name).
    static List tellerOperations();
    /// SJRZ: the system's modules by number (sjlog.APPNAME holds the name).
    static List modules();
    /// ZGSQRZ: kinds of authorized operation (zgsqlog.OPTYPE). The supervisor dialog reads its list from
    /// index 1, so entry 0 is an unused blank and count() is one less than the list's size.
    static List authorizations();
    static qint32 authorizationCount();
    /// ZPGLRZ and PJSBRZ: voucher types (zpgllog.pztype, pjsblog.pztype).
    static List voucherTypes();
    /// PJSBRZ: recognition results (pjsblog.ChequeResult); the identifier is pjsblog.opresult.
    static List recognitionResults();
};
