#include "dialogs/common/MeasuredLabel.h"

#include <QtTest/QtTest>

// A label that remembers its measures must measure exactly as a plain label does, for whatever text, font
// and wrapping it has now, not the ones it had when it was first measured.
class MeasuredLabelTest : public QObject
{
    Q_OBJECT

    static void expectSameAsPlain(const MeasuredLabel &measured)
    {
        QLabel plain(measured.text());
        plain.setWordWrap(measured.wordWrap());
        plain.setFont(measured.font());
        QCOMPARE(measured.sizeHint(), plain.sizeHint());
        QCOMPARE(measured.minimumSizeHint(), plain.minimumSizeHint());
        for (int width : {80, 200, 400})
            QCOMPARE(measured.heightForWidth(width), plain.heightForWidth(width));
    }

private slots:
    void measuresAsAPlainLabelAfterEveryChange()
    {
        const QString longText =
            QStringLiteral("请输入账号特征:\"*\" 代表多个任意数字,\"?\"代表一个任意数字,空着显示所有.");
        MeasuredLabel first(longText);
        first.setWordWrap(true);
        expectSameAsPlain(first);
        MeasuredLabel second(longText);
        second.setWordWrap(true);
        expectSameAsPlain(second);

        second.setText(QStringLiteral("输入帐号后按回车"));
        expectSameAsPlain(second);
        second.setWordWrap(false);
        expectSameAsPlain(second);
        QFont bigger = second.font();
        bigger.setPointSize(bigger.pointSize() + 6);
        second.setFont(bigger);
        expectSameAsPlain(second);
        expectSameAsPlain(first);
    }
};

QTEST_MAIN(MeasuredLabelTest)
#include "MeasuredLabelTest.moc"
