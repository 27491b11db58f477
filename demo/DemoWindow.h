#pragma once

#include "QueryKind.h"

#include <QMainWindow>

#include <memory>

class CTarnex;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;

/// The demo host's log browser: one button per query, the filter text the component returned, the host's
/// statement and the rows it reads.
class DemoWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// folder is the demo folder shown in the status bar; its seal.ini is already active.
    explicit DemoWindow(const QString &folder, QWidget *parent = nullptr);
    ~DemoWindow() override;

    /// Calls the component for kind (a modal dialog opens) and shows the outcome.
    void runQuery(const QueryKind &kind);
    /// The last query's SQLStr and the outcome line shown under it.
    QString lastFilter() const;
    QString lastOutcome() const;

private:
    void showOutcome(const QueryKind &kind);
    void showRows(const QueryKind &kind, const QString &statement);
    void setStatus(const QString &text, bool failure);
    void changeProfile(int index);

    std::unique_ptr<CTarnex> m_tarnex;
    QComboBox *m_profile = nullptr;
    QLabel *m_call = nullptr;
    QPlainTextEdit *m_sqlStr = nullptr;
    QPlainTextEdit *m_statement = nullptr;
    QLabel *m_status = nullptr;
    QTableView *m_table = nullptr;
    QStandardItemModel *m_model = nullptr;
};
