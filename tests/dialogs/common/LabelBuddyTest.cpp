// Every field of the dialogs is named by its label: the label is the field's buddy, so assistive tools read
// the label's text as the field's name (and the label's mnemonic, where it has one, reaches the field).
#include "support/DialogDriver.h"
#include "support/TestConfig.h"

#include <tarnex/CTarnex.h>

#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QtTest/QtTest>

using namespace DialogDriver;

// Checks each field twice: by the buddy link of the labels, and by the name Qt's accessibility
// layer reports for it. Both must give the label's text.
class LabelBuddyTest : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldIsNamedByItsLabel_data();
    void everyFieldIsNamedByItsLabel();
};

// The fields and labels of a row are paired by position. The member is either a code for
// showComplex or the name of the method that opens the dialog.
void LabelBuddyTest::everyFieldIsNamedByItsLabel_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("frmYWLog") << "YWRZ" << QStringList{"txtWdh",    "TxtAccNo",  "TxtYJKNumber", "TxtHy",
                                                       "MaskBoxKs", "MaskBoxJs", "comOpType"}
                              << QStringList{"网点号:",   "帐号特征:", "印鉴卡号:", "操作行员:",
                                             "起始日期:", "截止日期:", "业务类型:"};
    QTest::newRow("FrmDate") << "showDate" << QStringList{"MaskBoxKs", "MaskBoxJs"}
                             << QStringList{"起始日期", "截止日期"};
    QTest::newRow("frmAcc")
        << "showAcc" << QStringList{"txtAcc"}
        << QStringList{"请输入账号特征:\"*\" 代表多个任意数字,\"?\"代表一个任意数字,空着显示所有."};
    QTest::newRow("frmClerk")
        << "showClerk" << QStringList{"txtClerk"}
        << QStringList{"请输入行员特征:\"*\" 代表多个任意数字,\"?\"代表一个任意数字,空着显示所有."};
    QTest::newRow("frmChequeSeriesNo-hint-names-the-field")
        << "PJSBRZ" << QStringList{"txtChequeSeriesNo"} << QStringList{"输入票据流水号后按回车"};
}

// Arms a callback that inspects the dialog, opens the dialog by the way its member needs, and
// compares the collected texts once it has closed.
void LabelBuddyTest::everyFieldIsNamedByItsLabel()
{
    QFETCH(QString, member);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, labels);
    TestConfig config(sealIni(member == QLatin1String("PJSBRZ") ? 38 : 0));
    CTarnex t;
    QStringList buddyTexts;
    QStringList accessibleNames;
    // A std::function with a name of its own, because the callback has to pass itself to drive()
    // again when a message box comes before the dialog.
    std::function<void(QWidget *)> inspect = [&](QWidget *d) {
        if (qobject_cast<QMessageBox *>(d)) {
            // Without a branch table the business log dialog warns first; the box is answered by drive().
            drive(inspect);
            return;
        }
        for (const QString &field : fields) {
            QWidget *control = DialogDriver::control(d, field.toLatin1().constData());
            // Stays empty when no label has this field as buddy. The empty text is still appended,
            // so later fields keep their positions and the comparison shows which one lacks its
            // label.
            QString text;
            for (QLabel *label : d->findChildren<QLabel *>())
                if (label->buddy() == control)
                    text = label->text();
            buddyTexts.append(text);
            // Qt returns null for an object it has no accessible interface for; that counts as an
            // empty name and fails the comparison.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            accessibleNames.append(accessible ? accessible->text(QAccessible::Name) : QString());
        }
        // Closes the dialog, which lets the blocking call below return.
        press(d, Qt::Key_Escape);
    };
    // Must come before the dialog is opened, as the calls below return only after it has closed.
    drive(inspect);
    // Two codes go through showComplex with their own arguments and showDate is called directly.
    // What remains, showAcc and showClerk, is invoked by name with one qint32, so those methods
    // must stay invokable with that signature.
    if (member == QLatin1String("YWRZ"))
        t.showComplex(member, {}, {}, {}, {}, 0, 0, 4, 19, 8, true, true, true);
    else if (member == QLatin1String("PJSBRZ"))
        t.showComplex(member, {}, {}, {}, {}, 0, 0, 0, 10, 10);
    else if (member == QLatin1String("showDate"))
        t.showDate();
    else
        QMetaObject::invokeMethod(&t, member.toLatin1().constData(), Q_ARG(qint32, 10));
    // Compares the complete lists, so a missing field or a changed order fails too.
    QCOMPARE(buddyTexts, labels);
    QCOMPARE(accessibleNames, labels);
}

QTEST_MAIN(LabelBuddyTest)
#include "LabelBuddyTest.moc"
