#pragma once

#include <QLocale>
#include <QString>

/// The conversions the configuration record applies to the texts of seal.ini. Failures are thrown as
/// tarnex::Error (6 overflow, 13 type mismatch) with an empty source; the caller names itself.
namespace ValueConversion {

/// The leading-number rule: spaces, tabs and line feeds anywhere are ignored; the longest leading decimal
/// number (sign, digits, one decimal point, E exponent) or &H hexadecimal / &O octal integer gives the value;
/// 0 when there is none. May be infinite for an exponent past the range of a double.
double leadingNumber(const QString &text);

/// Rounds to the nearest whole number, halves to the even neighbour.
double roundHalfEven(double value);

/// Leading-number rule, rounded half to even; throws overflow outside -32768..32767.
qint16 toNum16(const QString &text);
/// Leading-number rule, rounded half to even; throws overflow outside the 32-bit range.
qint32 toNum32(const QString &text);
/// Leading-number rule; true for any value but 0.
bool toFlag(const QString &text);
/// Leading-number rule, unrounded; throws overflow when it is not finite.
double toReal(const QString &text);
/// Leading-number rule, written back as text in its shortest form ("1" for "1.0").
QString toNumText(const QString &text);
/// Whole-text rule: the text, surrounding blanks aside, must be a number in locale (or an &H / &O integer);
/// rounded half to even. Throws type mismatch for anything else and overflow outside -32768..32767.
qint16 toInt16(const QString &text, const QLocale &locale = QLocale());

} // namespace ValueConversion
