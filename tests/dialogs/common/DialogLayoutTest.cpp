// The layout of the dialogs where words could break apart: the legends of numbered lists (an entry such as
// "5: 增加行员组" stays on one line whatever the dialog's width) and the message boxes (a question on one
// line where the screen has room, a caption that a title bar shows whole).
#include "base/FittedMessageBox.h"
#include "base/publicfunction.h"
#include "dialogs/common/MeasuredLabel.h"
#include "support/BranchTable.h"
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QtTest>

using namespace DialogDriver;

namespace {

// The codes are paired with the names below by index, so this list must be at least as long as
// either of them.
const QList<qint16> kCodes = {1, 2, 3, 4, 5, 6, 7};
const QStringList kTellerOperations = {"增加行员",   "删除行员",   "修改行员信息", "重置密码",
                                       "增加行员组", "删除行员组", "修改权限"};
const QStringList kModules = {"验印系统", "建库系统", "行员管理", "日志查询", "系统维护", "票据识别", "其它"};

// What a message box showed, read while it stands.
struct Shown
{
    // Pixel measures of the box and its text label. They stay zero until the box has been found.
    int width = 0;
    // The width the caption needs, worked out from the window title and the box's font, to be held
    // against width.
    int captionWidth = 0;
    int labelHeight = 0;
    int lineSpacing = 0;
    // True once the text label was found in an open box. Test it before the measures, because
    // zeros otherwise only mean that nothing was measured.
    bool seen = false;
};

// Shows a message box through publicfunction::ShowMessage and returns what it measured. The call
// blocks until the box closes, so the measuring is queued beforehand and runs inside the box's own
// event loop, where it also closes the box.
Shown showAndMeasure(QMessageBox::Icon icon, const QString &caption, const QString &text,
                     QMessageBox::StandardButtons buttons)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // If no box is active at the first tick, a second look 20 ms later only closes it, so
            // that the call can return. Nothing is measured then, and seen stays false for the
            // caller to fail on.
            QTimer::singleShot(20, [&shown] {
                if (auto *late = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    late->done(QMessageBox::No);
            });
            return;
        }
        // Pending layout and resize events have to be handled first, or the sizes read below could
        // be those from before the layout settled.
        QApplication::processEvents();
        // This is the object name Qt itself gives the text label of a QMessageBox.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        shown.seen = label != nullptr;
        shown.width = box->width();
        shown.captionWidth = FittedMessageBox::captionWidth(box->windowTitle(), box->font());
        shown.labelHeight = label ? label->height() : 0;
        shown.lineSpacing = label ? label->fontMetrics().lineSpacing() : 0;
        // Ends the modal loop. The result is of no interest here, so No serves for a box with only
        // an OK button too.
        box->done(QMessageBox::No);
    });
    // The last argument follows the buttons: No for a box that offers it, Ok otherwise.
    publicfunction::ShowMessage(nullptr, icon, caption, text, buttons,
                                buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
    return shown;
}

} // namespace

class DialogLayoutTest : public QObject
{
    Q_OBJECT

    const BranchTable m_branches{QList<QPair<QString, QString>>{{"001", "000"}}};

private slots:
    void legendEntriesNeverBreakApart_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("teller-log") << "HYRZ"
                                    << "Label3" << kTellerOperations;
        QTest::newRow("module-log") << "SJRZ"
                                    << "Label5" << kModules;
    }

    // Opens the dialog, gives it several widths and asks the legend how it would break its text at
    // each. The checks run after the dialog has closed, on what the callback collected.
    void legendEntriesNeverBreakApart()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QStringList, names);
        TestConfig cfg(m_branches.sealIni(0));
        CTarnex t;
        QStringList entries;
        // Builds the expected entries in the legend's own form: index 4 of the teller operations
        // gives "5: 增加行员组".
        for (int i = 0; i < names.size(); ++i)
            entries.append(QString::number(kCodes.at(i)) + QStringLiteral(": ") + names.at(i));
        QList<QStringList> seen;
        int labelWidth = 0;
        int widestEntry = 0;
        // The callback runs while showComplex below holds the dialog open, so it must be handed
        // over first. A QVERIFY inside it leaves only the callback; seen then stays empty, and the
        // check after the call stops the test.
        drive([&](QWidget *d) {
            auto *legend = qobject_cast<MeasuredLabel *>(control(d, qPrintable(label)));
            QVERIFY(legend);
            const QFontMetrics fm(legend->font());
            for (const QString &e : entries)
                widestEntry = std::max(widestEntry, fm.horizontalAdvance(e));
            // The dialog at its narrowest, then at a few widths an operator may give it.
            for (int width : {d->minimumSizeHint().width(), 260, 340, 420, 600}) {
                // Widths below the dialog's minimum are raised to it: with a minimum of 300, the
                // 260 step is measured at 300.
                d->resize(std::max(width, d->minimumWidth()), d->height());
                QApplication::processEvents();
                seen.append(legend->lines(legend->contentsRect().width()));
                // Keeps the smallest label width of all steps; zero stands for no measure yet.
                labelWidth = labelWidth == 0 ? legend->width() : std::min(labelWidth, legend->width());
            }
            // Closes the dialog so that showComplex returns.
            press(d, Qt::Key_Escape);
        });
        t.showComplex(code, kCodes, names, {}, {}, qint32(names.size()), 0, 4, 19, 8, false);
        QVERIFY(!seen.isEmpty());
        // Even at its narrowest the label must hold the widest entry, since a narrower one would
        // force a break inside that entry.
        QVERIFY2(labelWidth >= widestEntry,
                 qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(widestEntry)));
        // Entries are parted by two blanks but hold only one after the colon, so splitting at two
        // blanks gives back whole entries. An entry cut after "5:" would yield two parts and make
        // the list differ; a lost, doubled or reordered entry shows up as well.
        for (const QStringList &lines : std::as_const(seen)) {
            QStringList found;
            for (const QString &line : lines)
                for (const QString &part : line.split(QStringLiteral("  "), Qt::SkipEmptyParts))
                    found.append(part.trimmed());
            // Every line holds whole entries, and every entry is on one line.
            QCOMPARE(found, entries);
        }
    }

    // Checks the line breaking on bare labels, without a dialog, at widths derived from the font
    // so that the result doesn't depend on the machine's fonts.
    void linesBreakOnlyAtBlanks()
    {
        MeasuredLabel legend(QStringLiteral("1: 增加行员  2: 删除行员  5: 增加行员组  6: 票据识别  "));
        legend.setWordWrap(true);
        legend.setWrapsAtBlanks(true);
        const QFontMetrics fm(legend.font());
        // The widest entry of this legend, so each entry fits alone but no two fit side by side.
        const int entry = fm.horizontalAdvance(QStringLiteral("5: 增加行员组"));
        // Four entries give four lines, and the blanks at the breaks belong to no line.
        QCOMPARE(legend.lines(entry),
                 (QStringList{"1: 增加行员", "2: 删除行员", "5: 增加行员组", "6: 票据识别"}));
        // With ample room there is a single line: the double blanks between entries stay, those at
        // the end go.
        QCOMPARE(legend.lines(100000), QStringList{"1: 增加行员  2: 删除行员  5: 增加行员组  6: 票据识别"});
        // A word wider than the line breaks where it must, and only then.
        MeasuredLabel word(QStringLiteral("票据识别结果"));
        word.setWordWrap(true);
        word.setWrapsAtBlanks(true);
        // Room for three of the six characters and no blank to break at. The pieces must still
        // join to the full text, so nothing is dropped at a forced break.
        const QStringList pieces = word.lines(fm.horizontalAdvance(QStringLiteral("票据识")));
        QCOMPARE(pieces.join(QString()), QStringLiteral("票据识别结果"));
        QVERIFY(pieces.size() >= 2);
        // The height follows the lines.
        QCOMPARE(legend.heightForWidth(entry + 2 * legend.margin()), 4 * fm.lineSpacing());
    }

    void messagesShowTheirWholeTextAndCaption_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // Decides the buttons: true gives Yes and No, false gives OK alone.
        QTest::addColumn<bool>("question");
        QTest::newRow("no-condition-question")
            << int(QMessageBox::Question) << "提示信息"
            << "未输入任何查询条件，查询可能需要很长时间，是否继续？" << true;
        QTest::newRow("statistics-question")
            << int(QMessageBox::Question) << "提示信息"
            << "您查询时未选择任何限制条件，可能会因为数据量很大而影响查询速度，是否继续？" << true;
        QTest::newRow("time-error") << int(QMessageBox::NoIcon) << "Tarnex"
                                    << "时间输入错误！" << false;
        QTest::newRow("date-error") << int(QMessageBox::Warning) << "提示信息"
                                    << "截止日期不能小于起始日期，请重新输入！" << false;
    }

    void messagesShowTheirWholeTextAndCaption()
    {
        QFETCH(int, icon);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, question);
        // The box is already closed when this returns, so the checks below work on the copied
        // measures.
        const Shown shown = showAndMeasure(QMessageBox::Icon(icon), caption, text,
                                           question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        QVERIFY(shown.seen);
        // One line: the question is never cut between two characters of a word.
        QVERIFY2(shown.labelHeight < 2 * shown.lineSpacing,
                 qPrintable(QStringLiteral("%1 / %2").arg(shown.labelHeight).arg(shown.lineSpacing)));
        // A box narrower than its caption needs would have the title cut short in the title bar.
        QVERIFY2(shown.width >= shown.captionWidth,
                 qPrintable(QStringLiteral("%1 < %2").arg(shown.width).arg(shown.captionWidth)));
    }
};

QTEST_MAIN(DialogLayoutTest)
#include "DialogLayoutTest.moc"
