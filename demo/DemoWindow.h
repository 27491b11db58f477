#pragma once

#include "QueryKind.h"
#include "ResultExport.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class CTarnex;
class PagedSqlModel;
class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTableView;
class StatisticsChart;

/// The demo host's log browser: one button per query, the filter text the component returned, the host's
/// statement and its rows, read as the view scrolls, sortable, copied and exported; the statistics also as a
/// chart.
class DemoWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// folder is the demo folder shown in the status bar; its seal.ini is already active.
    explicit DemoWindow(const QString &folder, QWidget *parent = nullptr);
    ~DemoWindow() override;

    /// Calls the component for kind (a modal dialog opens) and shows the outcome.
    void runQuery(const QueryKind &kind);
    /// Runs the filter the last query of the current kind returned again, without its dialog.
    void rerun();
    /// Shows what the host does with filter, a query's SQLStr: its statement and rows (and for the
    /// statistics the chart), as after runQuery.
    void showFilter(const QueryKind &kind, const QString &filter);

    /// The last query's SQLStr and the outcome line shown under it.
    QString lastFilter() const;
    QString lastOutcome() const;
    /// The SQLStr the last query of kind returned while the demo runs (nothing before its first result).
    std::optional<QString> rememberedFilter(const QueryKind &kind) const;

    /// Every row of the current result to file; false with the reason in the status line.
    bool exportCsv(const QString &file);
    bool exportPdf(const QString &file);
    /// The selected cells of the table to the clipboard as tab-separated text, the titles first when
    /// withTitles (Ctrl+C; Ctrl+Shift+C without them).
    void copySelection(bool withTitles = true);
    /// The report of the current result in a print preview, from which it prints.
    void printPreview();
    /// What the report of the current result says above its rows (and its chart).
    ResultExport::Heading reportHeading() const;

signals:
    /// After every query, started by a button, the menu, the command line or rerun: "call: SQLStr=[...]
    /// outcome".
    void queryFinished(const QString &line);

private:
    void showOutcome(const QueryKind &kind);
    void showRows(const QueryKind &kind, const QString &statement);
    void setStatus(const QString &text, bool failure);
    void changeProfile(int index);
    void chooseExport(bool pdf);
    bool exportTo(const QString &file,
                  const std::function<bool(QString *error, const ResultExport::Progress &progress)> &write);
    void finish(const QueryKind &kind);
    void updateActions();

    std::unique_ptr<CTarnex> m_tarnex;
    std::optional<QueryKind> m_current;
    QHash<QString, QString> m_remembered; // call text -> last SQLStr
    QComboBox *m_profile = nullptr;
    QLabel *m_call = nullptr;
    QPlainTextEdit *m_sqlStr = nullptr;
    QPlainTextEdit *m_statement = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_folder = nullptr;
    QTableView *m_table = nullptr;
    PagedSqlModel *m_model = nullptr;
    StatisticsChart *m_chart = nullptr;
    QAction *m_rerun = nullptr;
    QAction *m_csv = nullptr;
    QAction *m_pdf = nullptr;
    QAction *m_print = nullptr;
};
