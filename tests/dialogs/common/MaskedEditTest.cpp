/*
 * Types into masked date and time fields and checks the text they report. The first test types
 * into a single field and reads its mask text and whether it counts as empty. The second moves the
 * focus between two fields, since rewriting a date is tied to leaving the field.
 */
#include "dialogs/common/MaskedEdit.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QtTest>

class MaskedEditTest : public QObject
{
    Q_OBJECT

private slots:
    // Expected texts have the mask's full length: untyped places are blanks and the separators are
    // always there. A field counts as empty only while no digit is in it.
    void textKeepsBlanksWhereNothingIsTyped_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("empty");
        QTest::newRow("date-empty") << int(MaskedEdit::Mask::Date) << ""
                                    << "    -  -  " << true;
        QTest::newRow("date-year") << int(MaskedEdit::Mask::Date) << "2009"
                                   << "2009-  -  " << false;
        QTest::newRow("date-full") << int(MaskedEdit::Mask::Date) << "20091113"
                                   << "2009-11-13" << false;
        // Letters are dropped without using up a place, so "ab12" puts 12 at the start of the
        // year.
        QTest::newRow("date-letters-refused") << int(MaskedEdit::Mask::Date) << "ab12"
                                              << "12  -  -  " << false;
        QTest::newRow("time-empty") << int(MaskedEdit::Mask::Time) << ""
                                    << "  :  :  " << true;
        QTest::newRow("time-full") << int(MaskedEdit::Mask::Time) << "235959"
                                   << "23:59:59" << false;
    }

    void textKeepsBlanksWhereNothingIsTyped()
    {
        QFETCH(int, mask);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, empty);
        MaskedEdit edit{MaskedEdit::Mask(mask)};
        edit.show();
        QVERIFY(QTest::qWaitForWindowActive(&edit));
        // Typing in a masked field starts at the cursor, so it is set to the first place for the
        // digits to land where the row expects them.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.maskText(), shown);
        QCOMPARE(edit.isEmptyMask(), empty);
    }

    // Leaving the field keeps a date in its written form and leaves a part-typed one as it is.
    void leavingRewritesOnlyDates()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *date = new MaskedEdit(MaskedEdit::Mask::Date);
        date->setRewritesDate(true);
        // Gives the focus somewhere to go when the date field is left.
        auto *other = new MaskedEdit(MaskedEdit::Mask::Date);
        layout->addWidget(date);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A full date, a part-typed one that keeps its blanks, and 30 February, which is no
        // calendar day and must still stay as typed.
        for (const auto &[typed, kept] :
             {std::pair{"20091113", "2009-11-13"}, std::pair{"200902", "2009-02-  "},
              std::pair{"20090230", "2009-02-30"}}) {
            date->setFocus();
            // Removes the date of the previous round before typing the next.
            date->clear();
            date->setCursorPosition(0);
            QTest::keyClicks(date, QString::fromLatin1(typed));
            other->setFocus();
            // Waits until the focus has really moved, because the text is of interest only after
            // the date field was left.
            QTRY_VERIFY(other->hasFocus());
            QCOMPARE(date->maskText(), QString::fromLatin1(kept));
        }
    }
};

QTEST_MAIN(MaskedEditTest)
#include "MaskedEditTest.moc"
