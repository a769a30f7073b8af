#pragma once
// Locale-independent number text with the rules of the formats the program's files were
// always written with (Delphi's Format and FloatToStr): '.' as decimal point whatever the
// user's locale, ties rounded away from zero, and in %g / %e an upper-case E with at least
// three exponent digits (%g: a sign only for negative exponents, "5E-005", "1E020";
// %e: always a sign, "1.5E+003").

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <variant>

class FormatArg
{
public:
    FormatArg(int value) : value(qint64(value)) {}
    FormatArg(long value) : value(qint64(value)) {}
    FormatArg(long long value) : value(qint64(value)) {}
    FormatArg(unsigned value) : value(qint64(value)) {}
    FormatArg(double value) : value(value) {}
    FormatArg(const QString& value) : value(value) {}
    FormatArg(const char* value) : value(QString::fromLatin1(value)) {}

    const std::variant<qint64, double, QString>& get() const { return value; }

private:
    std::variant<qint64, double, QString> value;
};

// Delphi's Format: %[-][width][.precision](d|u|f|e|g|s|x) and %%. A number for %f/%e/%g
// may be an integer; an integer is required for %d. A conversion with no matching argument,
// or of the wrong kind, is written as its own text so the fault shows in the file.
QString Format(const QString& pattern, std::initializer_list<FormatArg> args);

// Delphi's FloatToStr: 15 significant digits, general format, exponent without padding
// ("1E-10", "2.5E20").
QString FloatToStr(double value);

// One float conversion of Format, for callers that hold width and precision as numbers.
// conversion is 'f', 'e' or 'g'; precision < 0 takes the conversion's default.
QString FormatFloat(double value, char conversion, int width, int precision);

// Appends a formatted field of fixed width to a line. A field that fills its width (no
// leading blank) gets a blank before it when the line holds text, so two numbers never
// fuse; fields that fit are appended as they stand.
void appendField(QString& line, const QString& field);

// Whether the text, less blanks and control characters at either end, is one or more digits
// (of any script: "١٢٣" counts).
bool IsAllDigits(const QString& text);

// A number in a printf fixed format ("%9.2f"): the format's decimals are the fewest it is
// written with. A value the format would change (a stack at 283.15 K in "%6.0f", a corner at
// 131.47 m in "%8.1f", a capped stack's 0.001 m/s, a coordinate read as 508691.0147172578)
// gets the digits that give the stored value back exactly: a file keeps the value that was
// stored, never a rounded one.
QString FixedNumber(const char* pattern, double value);

// The shortest text that reads back as exactly the value, with at least leastDecimals
// decimals, or in exponent form with a decimal point ("1.5E-012") where that is shorter.
QString ExactNumber(double value, int leastDecimals);

// What a grid cell or a field shows for a stored number: fixed notation with at least
// leastDecimals decimals (-1 or 0: as many as the value needs) and every digit that gives the
// stored value back, '.' as decimal point whatever the locale (12.5 with nine decimals is
// "12.500000000", a northing never shows rounded); the exponent form of ExactNumber only where
// the fixed text would be longer than 20 characters.
QString cellNumberText(double value, int leastDecimals);

// The significant digits of a number text: its digits without the zeros before the first
// other digit or after the last one, and without the exponent ("-001.50000E3" has 2).
int significantDigits(const QString& number);

// Whether value, the double a number text reads as, gives the text's digits back: a double
// holds any number of 15 significant digits as typed, and of 16 or 17 only some (among them
// every text cellNumberText shows, so a value shown can always be typed or stored again).
bool isHeldAsTyped(const QString& number, double value);

// FloatToStr's form with 15 significant digits, or 16 or 17 where the value needs them to
// read back exactly: what a field shows is what it holds.
QString FloatToStrExact(double value);

// A general ("%<width>.<precision>g") number as AERMOD reads it, exponent with a decimal
// point: the precision is the fewest significant digits, more are given where the value
// needs them to read back exactly.
QString GeneralNumber(double value, int width, int precision);

// A number in exponent form as AERMOD reads it, with a decimal point in its mantissa
// ("6E-010" becomes "6.0E-010", which AERMOD 21112 and later accept and "6E-010" they
// refuse); any other text stays as it is.
QString ExponentWithPoint(const QString& number);
