/*
 * Checks how ValueConversion turns text into numbers, flags and number text. Two ways of reading
 * are held apart: leadingNumber and the conversions that follow it take the number at the start of
 * the text and give 0 when there is none, while toInt16 wants the whole text to be a number in the
 * given locale and fails otherwise. Qt Test runs a _data slot first, then the slot of the same
 * name once per row. Failures are compared as error numbers through failureOf.
 */
#include "config/ValueConversion.h"

#include <tarnex/tarnex.h>

#include <QtTest/QtTest>

#include <cmath>

namespace {

// The error number a conversion throws, 0 when it converts.
template <class F> int failureOf(F convert)
{
    // Only tarnex::Error is turned into a number; another exception type passes through and fails
    // the test run instead of looking like a conversion error.
    try {
        convert();
    } catch (const tarnex::Error &e) {
        return e.number();
    }
    return 0;
}

// Expected when a number was read but does not fit the target type after rounding.
constexpr int kOverflow = 6;
// Expected only from toInt16 here: text that is not a number as a whole. The leading-number
// conversions give 0 for such text.
constexpr int kTypeMismatch = 13;

} // namespace

// The slots share no state, so a row or a slot can be added or moved without touching the others.
class ValueConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("digits-then-letters") << "12abc" << 12.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        // Space, tab and line feed are dropped wherever they stand, so the digits join up to 1234
        // instead of ending at the first blank.
        QTest::newRow("blanks-anywhere-ignored") << " 1 2\t3\n4 " << 1234.0;
        QTest::newRow("blank-after-sign") << "- 5" << -5.0;
        // A carriage return is not among the dropped blanks: it ends the number, giving 1 and not
        // 12.
        QTest::newRow("carriage-return-stops") << "1\r2" << 1.0;
        QTest::newRow("plus-sign") << "+7" << 7.0;
        QTest::newRow("sign-alone") << "-" << 0.0;
        QTest::newRow("one-decimal-point") << "1.5.6" << 1.5;
        QTest::newRow("leading-point") << ".5" << 0.5;
        QTest::newRow("negative-leading-point") << "-.25" << -0.25;
        QTest::newRow("trailing-point") << "3." << 3.0;
        QTest::newRow("comma-stops") << "1,5" << 1.0;
        QTest::newRow("exponent") << "1E3" << 1000.0;
        QTest::newRow("exponent-lower-case") << "2.5e2" << 250.0;
        // The exponent is applied before the letter ends the number: 15 times 10 to the power -1
        // is 1.5.
        QTest::newRow("signed-exponent") << "15E-1x" << 1.5;
        // An E counts as an exponent only when digits follow; otherwise the number ends before it
        // and the 7 is kept.
        QTest::newRow("exponent-without-digits") << "7E" << 7.0;
        QTest::newRow("exponent-sign-without-digits") << "7E+" << 7.0;
        QTest::newRow("hex") << "&H1F" << 31.0;
        QTest::newRow("hex-lower-case") << "&hff" << 255.0;
        QTest::newRow("hex-then-letters") << "&H1Fzz" << 31.0;
        // The value stays 65535 and does not become -1 as a signed 16-bit reading would make it.
        // The num16 row with the same text relies on this to overflow.
        QTest::newRow("hex-sixteen-bits-not-wrapped") << "&HFFFF" << 65535.0;
        QTest::newRow("octal") << "&O17" << 15.0;
        // 8 is no octal digit, so only the 7 is read.
        QTest::newRow("octal-stops-at-8") << "&O78" << 7.0;
        QTest::newRow("hex-without-digits") << "&H" << 0.0;
        QTest::newRow("ampersand-other-letter") << "&X1" << 0.0;
        // Blanks are dropped inside the prefix too, so this reads as &H10, which is 16.
        QTest::newRow("blanks-inside-hex") << "& H 1 0" << 16.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(ValueConversion::leadingNumber(text), expected);
    }

    void hugeExponentIsInfinite()
    {
        // 1E400 is beyond the largest double, about 1.8E308. Reading it gives infinity without an
        // error; the typed conversions below have to turn that infinity into an overflow.
        QVERIFY(std::isinf(ValueConversion::leadingNumber("1E400")));
        QCOMPARE(failureOf([] { ValueConversion::toReal("1E400"); }), kOverflow);
        QCOMPARE(failureOf([] { ValueConversion::toNum32("-1E400"); }), kOverflow);
    }

    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // A tie goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 gives
        // 4. Rounding halves away from zero would fail this row.
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("3.5") << 3.5 << 4.0;
        QTest::newRow("2.6") << 2.6 << 3.0;
        QTest::newRow("2.4") << 2.4 << 2.0;
        QTest::newRow("-2.5") << -2.5 << -2.0;
        QTest::newRow("-3.5") << -3.5 << -4.0;
        QTest::newRow("0.5") << 0.5 << 0.0;
        // The result may be a negative zero; QCOMPARE takes -0.0 and 0.0 as equal, so the sign of
        // zero is not tested here.
        QTest::newRow("-0.5") << -0.5 << 0.0;
    }
    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(ValueConversion::roundHalfEven(value), expected);
    }

    void num16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("failure");
        QTest::newRow("2.6-rounds-up") << "2.6" << 3 << 0;
        QTest::newRow("2.5-rounds-to-even") << "2.5" << 2 << 0;
        QTest::newRow("letters-are-0") << "x" << 0 << 0;
        QTest::newRow("top") << "32767" << 32767 << 0;
        QTest::newRow("bottom") << "-32768" << -32768 << 0;
        // The range is checked after rounding: -32768.5 ties between -32769 and -32768, goes to
        // the even -32768 and so still fits.
        QTest::newRow("below-bottom-rounds-back") << "-32768.5" << -32768 << 0;
        // The opposite case: 32767.5 ties to the even 32768, one past the top. The expected 0 is a
        // filler, since a failing row's value is not compared.
        QTest::newRow("rounds-past-top") << "32767.5" << 0 << kOverflow;
        QTest::newRow("past-bottom") << "-32769" << 0 << kOverflow;
        QTest::newRow("hex-past-top") << "&HFFFF" << 0 << kOverflow;
    }
    void num16()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(int, failure);
        qint16 v = 0;
        // The lambda captures by reference so that the converted value reaches v while failureOf
        // reports the error number. Rows that convert expect 0 here.
        QCOMPARE(failureOf([&] { v = ValueConversion::toNum16(text); }), failure);
        if (!failure)
            QCOMPARE(int(v), expected);
    }

    void num32_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<int>("failure");
        QTest::newRow("past-16-bits") << "70000" << qint64(70000) << 0;
        QTest::newRow("top") << "2147483647" << qint64(2147483647) << 0;
        // Written as -2147483647 - 1 because 2147483648 alone does not fit an int.
        QTest::newRow("bottom") << "-2147483648" << qint64(-2147483647 - 1) << 0;
        QTest::newRow("past-top") << "2147483648" << qint64(0) << kOverflow;
        // Ties go to even here as well: 100.5 gives 100, not 101.
        QTest::newRow("half-to-even") << "100.5" << qint64(100) << 0;
        QTest::newRow("hex") << "&H7FFFFFFF" << qint64(2147483647) << 0;
    }
    void num32()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QFETCH(int, failure);
        qint32 v = 0;
        QCOMPARE(failureOf([&] { v = ValueConversion::toNum32(text); }), failure);
        if (!failure)
            QCOMPARE(qint64(v), expected);
    }

    void flagAndNumberText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QString>("numberText");
        QTest::newRow("zero") << "0" << false << "0";
        QTest::newRow("zero-point-zero") << "0.0" << false << "0";
        QTest::newRow("letters") << "abc" << false << "0";
        QTest::newRow("one-point-zero") << "1.0" << true << "1";
        // The number is read first and then written out again, so both the trailing letter and the
        // needless zero are gone.
        QTest::newRow("fraction") << "2.50x" << true << "2.5";
        QTest::newRow("small-fraction") << "0.1" << true << "0.1";
        QTest::newRow("negative") << "-1" << true << "-1";
        // The sign of a negative zero must not reach the text, and the flag counts it as zero.
        QTest::newRow("negative-zero") << "-0" << false << "0";
        QTest::newRow("large") << "1E20" << true << "1E+20";
    }
    void flagAndNumberText()
    {
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(QString, numberText);
        QCOMPARE(ValueConversion::toFlag(text), flag);
        QCOMPARE(ValueConversion::toNumText(text), numberText);
    }

    void wholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("failure");
        QTest::newRow("integer") << "60"
                                 << "C" << 60 << 0;
        QTest::newRow("blanks-around") << "  7 \t"
                                       << "C" << 7 << 0;
        QTest::newRow("2.5-to-even") << "2.5"
                                     << "C" << 2 << 0;
        QTest::newRow("3.5-to-even") << "3.5"
                                     << "C" << 4 << 0;
        QTest::newRow("negative") << "-12"
                                  << "C" << -12 << 0;
        QTest::newRow("exponent") << "1e3"
                                  << "C" << 1000 << 0;
        QTest::newRow("hex") << "&H10"
                             << "C" << 16 << 0;
        QTest::newRow("letters") << "x"
                                 << "C" << 0 << kTypeMismatch;
        // leadingNumber would give 12 for this text; here the letters left over make the
        // conversion fail.
        QTest::newRow("number-then-letters") << "12abc"
                                             << "C" << 0 << kTypeMismatch;
        // Blanks are accepted around the number but not within it, unlike in leadingNumber, where
        // this would be 12.
        QTest::newRow("blank-inside") << "1 2"
                                      << "C" << 0 << kTypeMismatch;
        QTest::newRow("empty") << ""
                               << "C" << 0 << kTypeMismatch;
        // Words that general number parsers often accept as infinity or not-a-number must be
        // refused as text, not reported as overflow.
        QTest::newRow("infinity-word") << "inf"
                                       << "C" << 0 << kTypeMismatch;
        QTest::newRow("not-a-number-word") << "nan"
                                           << "C" << 0 << kTypeMismatch;
        QTest::newRow("hex-with-tail") << "&H1G"
                                       << "C" << 0 << kTypeMismatch;
        // The text is a proper number, so the failure is overflow and not type mismatch.
        QTest::newRow("past-top") << "40000"
                                  << "C" << 0 << kOverflow;
        // the operator's locale decides the decimal separator
        QTest::newRow("german-comma") << "2,5"
                                      << "de_DE" << 2 << 0;
        // In German the point groups thousands, so this is 1000; the C locale would read it as 1.
        QTest::newRow("german-point-is-grouping") << "1.000"
                                                  << "de_DE" << 1000 << 0;
    }
    void wholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(int, expected);
        QFETCH(int, failure);
        qint16 v = 0;
        // The locale is passed in by name per row, so the result does not depend on the settings
        // of the machine running the test.
        QCOMPARE(failureOf([&] { v = ValueConversion::toInt16(text, QLocale(locale)); }), failure);
        if (!failure)
            QCOMPARE(int(v), expected);
    }
};

// The class is declared in a .cpp file, so the moc code for its Q_OBJECT has to be included in
// this same file, after the class.
QTEST_MAIN(ValueConversionTest)
#include "ValueConversionTest.moc"
