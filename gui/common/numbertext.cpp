/*
 * Turns doubles into locale-independent text along two paths. The rounding path cuts a value to a
 * wanted number of digits: toDecimal spells out 18 digits, roundTo cuts them, and fixedText,
 * scientificText or generalText lays them out, with floatText choosing among these for Format,
 * FormatFloat and FloatToStr. The exact path takes from std::to_chars digits that read back as the
 * same double, for ExactNumber and cellNumberText. FixedNumber, GeneralNumber and FloatToStrExact
 * try a rounded text first, read it back, and give more digits when the value has changed.
 */
#include "numbertext.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// A finite, non-negative value as decimal digits: value = 0.d1d2d3... x 10^exponent.
struct Decimal
{
    std::string digits; // no leading zeros; "0" for zero
    int exponent = 0;   // position of the decimal point relative to the first digit
};

// 18 significant digits of the exact binary value, then the cut is made on that text with
// ties away from zero, as the files were always written: 1.45 is 1.44999999999999996 and
// gives 1.4 with one decimal, where 17 digits would round it up to a false tie.
Decimal toDecimal(double magnitude)
{
    if (magnitude == 0.0) {
        return {"0", 1};
    }
    char buffer[40];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    const std::string text(buffer, end.ptr);
    const std::size_t ePos = text.find('e');
    Decimal d;
    d.digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    // to_chars puts the point after the first digit and Decimal puts it before, hence the one
    // added: 1500 is written 1.5...e+03 and held as 0.15 x 10^4.
    d.exponent = std::stoi(text.substr(ePos + 1)) + 1;
    return d;
}

// Keeps the first `count` digits (count may be <= 0), rounding half away from zero.
Decimal roundTo(Decimal d, int count)
{
    if (count >= int(d.digits.size())) {
        return d;
    }
    // The value is less than a tenth of the last place kept, so it rounds to zero whatever its
    // digits: 0.0001 to two decimals has count -1 and comes out as 0.00.
    if (count < 0) {
        return {"0", d.exponent - count + 1};
    }
    // At count 0 the first digit alone decides: 0.006 to two decimals keeps no digit, but the
    // carry below makes it 1 and the result 0.01, while 0.004 becomes 0.
    const bool roundUp = d.digits[std::size_t(count)] >= '5';
    d.digits.resize(std::size_t(count));
    if (roundUp) {
        int i = count - 1;
        while (i >= 0 && d.digits[std::size_t(i)] == '9') {
            d.digits[std::size_t(i)] = '0';
            --i;
        }
        // The digits kept were all nines, or there were none: the carry adds a digit in front and
        // moves the point. 9.96 with two digits kept goes from 99 to 100 with exponent 2, read as
        // 10.0.
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[std::size_t(i)];
        }
    }
    if (d.digits.empty()) {
        d.digits = "0";
    }
    return d;
}

// Positions before the first digit or past the last read as 0, which gives callers the zeros of
// 0.001 or of 1E20 without storing them.
std::string digitAt(const Decimal& d, int index)
{
    return (index >= 0 && index < int(d.digits.size())) ? std::string(1, d.digits[std::size_t(index)])
                                                       : std::string("0");
}

std::string fixedText(double magnitude, int decimals)
{
    Decimal d = toDecimal(magnitude);
    // The digits to keep are those before the point plus the decimals. The exponent is read afresh
    // from the result below, since a carry may have raised it.
    d = roundTo(d, d.exponent + decimals);
    std::string text;
    if (d.exponent <= 0) {
        text = "0";
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            text += digitAt(d, i);
        }
    }
    if (decimals > 0) {
        text += '.';
        for (int i = 0; i < decimals; ++i) {
            text += digitAt(d, d.exponent + i);
        }
    }
    return text;
}

// alwaysSign governs the plus alone; a minus is written in any case. minDigits pads and never
// cuts: -5 with three digits gives -005.
std::string exponentText(int exponent, bool alwaysSign, int minDigits)
{
    std::string digits = std::to_string(std::abs(exponent));
    while (int(digits.size()) < minDigits) {
        digits.insert(digits.begin(), '0');
    }
    if (exponent < 0) {
        return "-" + digits;
    }
    return alwaysSign ? "+" + digits : digits;
}

// significant counts the digit before the point too and must be at least 1, as floatText ensures:
// 1500 with 2 gives 1.5E+003.
std::string scientificText(double magnitude, int significant)
{
    const Decimal d = roundTo(toDecimal(magnitude), significant);
    std::string text = digitAt(d, 0);
    if (significant > 1) {
        text += '.';
        for (int i = 1; i < significant; ++i) {
            text += digitAt(d, i);
        }
    }
    const int exponent = magnitude == 0.0 ? 0 : d.exponent - 1;
    return text + "E" + exponentText(exponent, true, 3);
}

std::string trimFraction(std::string text)
{
    // Without a point the zeros belong to a whole number such as 100 and must stay; with one, the
    // point is what stops the loop below.
    if (text.find('.') == std::string::npos) {
        return text;
    }
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

std::string generalText(double magnitude, int precision, int exponentDigits)
{
    if (magnitude == 0.0) {
        return "0";
    }
    // The rounded exponent picks the notation: 999.9 with three digits becomes 1000, exponent 4,
    // which no longer fits and is written 1E003 in a %g.
    const Decimal d = roundTo(toDecimal(magnitude), precision);
    if (d.exponent <= precision && d.exponent >= -3) { // as Delphi: below 0.0001 is scientific
        // fixedText starts again from magnitude, not from d, so nothing is rounded twice. The
        // decimals are what the integer part leaves of the precision: 283.15 with five digits gets
        // two.
        return trimFraction(fixedText(magnitude, std::max(0, precision - d.exponent)));
    }
    std::string mantissa = digitAt(d, 0) + ".";
    for (int i = 1; i < precision; ++i) {
        mantissa += digitAt(d, i);
    }
    return trimFraction(mantissa) + "E" + exponentText(d.exponent - 1, false, exponentDigits);
}

std::string specialText(double value)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

QString floatText(double value, char conversion, int precision, int exponentDigits)
{
    // toDecimal cannot split the "inf" or "nan" that to_chars would write, so these values are
    // named before any digit work.
    if (!std::isfinite(value)) {
        return QString::fromLatin1(specialText(value));
    }
    const double magnitude = std::fabs(value);
    std::string text;
    switch (conversion) {
    case 'f':
        text = fixedText(magnitude, precision < 0 ? 2 : precision);
        break;
    case 'e':
        text = scientificText(magnitude, precision < 0 ? 15 : std::max(1, precision));
        break;
    default:
        // General text never shows fewer than two or more than 18 significant digits.
        text = generalText(magnitude, (precision < 0 || precision > 18) ? 15 : std::max(2, precision),
                           exponentDigits);
        break;
    }
    // The sign comes back only when a digit other than 0 is left: -0.001 with two decimals is
    // 0.00, and negative zero has no sign either.
    const bool isNegative = std::signbit(value) && text.find_first_not_of("0.E+-") != std::string::npos;
    return QString::fromLatin1((isNegative ? "-" : "") + text);
}

QString padded(const QString& text, int width, bool leftJustify)
{
    // The width is a minimum: a longer text is kept whole, so a number loses no digits to its
    // column.
    if (width <= text.size()) {
        return text;
    }
    return leftJustify ? text.leftJustified(width) : text.rightJustified(width);
}

struct Spec
{
    bool leftJustify = false;
    int width = 0;
    // -1 means none was given, which differs from 0: %s is then written whole and a float
    // conversion takes its default.
    int precision = -1;
    QChar conversion;
};

QString convert(const Spec& spec, const FormatArg& arg, bool& ok)
{
    const auto& value = arg.get();
    // Upper-case conversion letters count as their lower-case ones. A branch that finds the wrong
    // kind of argument falls through to ok = false at the end, which tells Format to write the
    // conversion itself.
    const char c = spec.conversion.toLower().toLatin1();
    ok = true;
    if (c == 's') {
        if (const QString* s = std::get_if<QString>(&value)) {
            return spec.precision >= 0 ? s->left(spec.precision) : *s;
        }
    } else if (c == 'd' || c == 'u' || c == 'x') {
        if (const qint64* i = std::get_if<qint64>(&value)) {
            // The sign is set before the digits only after the zero padding: -7 in %.3d gives
            // -007, and -255 in %x gives -FF.
            QString digits = QString::number(std::llabs(*i), c == 'x' ? 16 : 10).toUpper();
            if (spec.precision > digits.size()) {
                digits = digits.rightJustified(spec.precision, '0');
            }
            return (*i < 0 ? "-" : "") + digits;
        }
    } else if (c == 'f' || c == 'e' || c == 'g') {
        if (const double* d = std::get_if<double>(&value)) {
            return floatText(*d, c, spec.precision, 3);
        }
        if (const qint64* i = std::get_if<qint64>(&value)) {
            return floatText(double(*i), c, spec.precision, 3);
        }
    }
    ok = false;
    return {};
}

// The shortest fixed text that reads back as exactly the value, with at least leastDecimals
// decimals.
std::string exactFixedText(double value, int leastDecimals)
{
    // Fixed notation can run long: the largest doubles have 309 integer digits, and 5E-324 has 324
    // decimals.
    char buffer[400];
    const std::to_chars_result fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, fixed.ptr);
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : int(text.size() - point - 1);
    if (decimals < leastDecimals) {
        // 12.5 with three decimals wanted has one and gets two zeros; 12 has no point yet, so it
        // gets that as well.
        text += (decimals == 0 ? "." : "") + std::string(std::size_t(leastDecimals - decimals), '0');
    }
    return text;
}

// The shortest exponent text that reads back as exactly the value, its mantissa with a
// point ("1.5E-012", "1.0E020").
std::string exactExponentText(double value)
{
    char buffer[40];
    const std::to_chars_result scientific =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string shortest(buffer, scientific.ptr);
    const std::size_t e = shortest.find('e');
    const std::string mantissa = shortest.substr(0, e);
    return mantissa + (mantissa.find('.') == std::string::npos ? ".0" : "") + "E"
        + exponentText(std::stoi(shortest.substr(e + 1)), false, 3);
}

// A number text's significant digits and where its decimal point falls: the number is
// 0.<digits> x 10^exponent; no digits for zero.
struct Significant
{
    std::string digits;
    qint64 exponent = 0;

    bool operator==(const Significant&) const = default;
};

// The sign is skipped, so callers compare magnitudes. "-001.50000E3" gathers 00150000 with three
// digits before the point; without the outer zeros that is 15, and the exponent is 3 - 2 + 3 = 4,
// as 0.15 x 10^4 is 1500.
Significant significantOf(std::string_view number)
{
    const std::size_t e = std::min(number.find_first_of("eE"), number.size());
    qint64 exponent = 0;
    if (e < number.size()) {
        const std::string_view power = number.substr(e + 1);
        // from_chars takes a minus but no plus, so a plus is stepped over.
        const bool isPlus = power.starts_with('+');
        std::from_chars(power.data() + isPlus, power.data() + power.size(), exponent);
    }
    std::string all;
    qint64 integerDigits = -1;
    for (const char c : number.substr(0, e)) {
        if (c == '.') {
            integerDigits = qint64(all.size());
        } else if (c >= '0' && c <= '9') {
            all += c;
        }
    }
    const std::size_t first = all.find_first_not_of('0');
    // Zero gets exponent 0 whatever was typed, so 0.00 and 0E5 compare equal.
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = all.find_last_not_of('0');
    return {all.substr(first, last - first + 1),
            (integerDigits < 0 ? qint64(all.size()) : integerDigits) - qint64(first) + exponent};
}

Significant significantOf(double magnitude, std::chars_format format)
{
    char buffer[400];
    const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, format);
    return significantOf(std::string_view(buffer, end.ptr));
}

} // namespace

QString Format(const QString& pattern, std::initializer_list<FormatArg> args)
{
    QString out;
    auto next = args.begin();
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar ch = pattern[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        // start keeps the place of the percent sign, so a conversion that fails can be copied from
        // the pattern as it stands.
        const qsizetype start = i++;
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Spec spec;
        if (i < pattern.size() && pattern[i] == '-') {
            spec.leftJustify = true;
            ++i;
        }
        while (i < pattern.size() && pattern[i].isDigit()) {
            spec.width = spec.width * 10 + pattern[i++].digitValue();
        }
        if (i < pattern.size() && pattern[i] == '.') {
            spec.precision = 0;
            ++i;
            while (i < pattern.size() && pattern[i].isDigit()) {
                spec.precision = spec.precision * 10 + pattern[i++].digitValue();
            }
        }
        // The pattern ends inside a conversion, as in "%8.": the rest is written as text and no
        // argument is used.
        if (i >= pattern.size()) {
            out += pattern.mid(start);
            break;
        }
        spec.conversion = pattern[i++];
        bool ok = false;
        QString text;
        // An argument of the wrong kind is used up too, so those after it stay with their own
        // conversions. Arguments left over at the end are ignored.
        if (next != args.end()) {
            text = convert(spec, *next, ok);
            ++next;
        }
        out += ok ? padded(text, spec.width, spec.leftJustify) : pattern.mid(start, i - start);
    }
    return out;
}

QString FloatToStr(double value)
{
    // The last 0 leaves the exponent unpadded: 1E-10, where %g in Format gives 1E-010.
    return floatText(value, 'g', 15, 0);
}

QString FormatFloat(double value, char conversion, int width, int precision)
{
    return padded(floatText(value, conversion, precision, 3), width, false);
}

void appendField(QString& line, const QString& field)
{
    // A blank at the end of the line or the start of the field already parts the two, so no second
    // one is added.
    if (!line.isEmpty() && !field.startsWith(' ') && !line.endsWith(' ')) {
        line += ' ';
    }
    line += field;
}

bool IsAllDigits(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32) {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= 32) {
        --last;
    }
    if (first == last) {
        return false;
    }
    for (qsizetype i = first; i < last; ++i) {
        const QChar c = text[i];
        // ASCII is tested by range; above it the Unicode category decides, so superscript digits
        // and fraction signs count as well.
        const bool isNumber = c.unicode() < 128
            ? (c >= '0' && c <= '9')
            : (c.category() == QChar::Number_DecimalDigit || c.category() == QChar::Number_Letter
               || c.category() == QChar::Number_Other);
        if (!isNumber) {
            return false;
        }
    }
    return true;
}

QString FixedNumber(const char* pattern, double value)
{
    static const QRegularExpression kFixed("^%([0-9]+)\\.([0-9]+)f$");
    const QRegularExpressionMatch match = kFixed.match(QString::fromLatin1(pattern));
    const QString given = Format(QString::fromLatin1(pattern), {value});
    // 12.5 in "%9.2f" gives 12.50, which reads back the same and is kept; 12.345 gives 12.35, so
    // ExactNumber supplies 12.345, set to the same width of nine. A pattern with a flag or another
    // conversion keeps what Format gives.
    if (!match.hasMatch() || !std::isfinite(value) || given.toDouble() == value) {
        return given;
    }
    return ExactNumber(value, match.captured(2).toInt()).rightJustified(match.captured(1).toInt());
}

QString ExactNumber(double value, int leastDecimals)
{
    if (!std::isfinite(value)) {
        return QString::fromLatin1(specialText(value));
    }
    const std::string fixed = exactFixedText(value, leastDecimals);
    const std::string exponentForm = exactExponentText(value);
    // At equal length fixed notation wins: 0.000001 and 1.0E-006 both take eight characters, while
    // 1E-7 becomes 1.0E-007. Zeros added for leastDecimals count in the length.
    return QString::fromLatin1(exponentForm.size() < fixed.size() ? exponentForm : fixed);
}

QString cellNumberText(double value, int leastDecimals)
{
    // Longer fixed texts (1E-13 with every digit, 1E25) are hard to read in a cell.
    constexpr std::size_t kLongestFixedText = 20;
    if (!std::isfinite(value)) {
        return QString::fromLatin1(specialText(value));
    }
    const std::string fixed = exactFixedText(value, std::max(0, leastDecimals));
    // 1E19 fills exactly 20 characters and stays fixed; 1E20 takes 21 and becomes 1.0E020. A minus
    // sign and padded zeros count too.
    return QString::fromLatin1(fixed.size() > kLongestFixedText ? exactExponentText(value) : fixed);
}

int significantDigits(const QString& number)
{
    // A text of zeros gives 0, since significantOf returns no digits for it.
    return int(significantOf(number.toLatin1().toStdString()).digits.size());
}

bool isHeldAsTyped(const QString& number, double value)
{
    if (!std::isfinite(value)) {
        return false;
    }
    // The double's own texts: its shortest digits, and in fixed notation a large whole number's
    // every digit, as cellNumberText shows it.
    const Significant typed = significantOf(number.toLatin1().toStdString());
    // significantOf drops the typed sign, so the value's is dropped too. 9007199254740993 reads as
    // 9007199254740992; neither text below gives the final 3 back, so the answer is false.
    const double magnitude = std::fabs(value);
    return typed == significantOf(magnitude, std::chars_format::scientific)
        || typed == significantOf(magnitude, std::chars_format::fixed);
}

QString FloatToStrExact(double value)
{
    // Seventeen digits tell any double from its neighbours, so the last form needs no check. The
    // sum 0.1 + 0.2 shows as 0.3 with 15 and with 16 digits, which is another double, and so
    // becomes 0.30000000000000004.
    for (int digits = 15; digits < 17; ++digits) {
        const QString text = floatText(value, 'g', digits, 0);
        if (text.toDouble() == value) {
            return text;
        }
    }
    return floatText(value, 'g', 17, 0);
}

QString GeneralNumber(double value, int width, int precision)
{
    // From four digits, 283.15 first gives 283.1, which is another value, then 283.15. Padding
    // waits until the point is in, since ".0" lengthens the text by two. Values that are not
    // finite, or a precision above 17, go straight to ExactNumber.
    for (int digits = precision; digits <= 17 && std::isfinite(value); ++digits) {
        const QString text = ExponentWithPoint(FormatFloat(value, 'g', 0, digits));
        if (text.toDouble() == value) {
            return text.rightJustified(width);
        }
    }
    return ExactNumber(value, 0).rightJustified(width);
}

QString ExponentWithPoint(const QString& number)
{
    // Only a whole-number mantissa followed at once by an exponent matches, so 1.5E-005, 100 and
    // INF pass unchanged. Leading blanks are kept, so a field already padded grows by two
    // characters.
    static const QRegularExpression kPointless("^( *[+-]?[0-9]+)([Ee][+-]?[0-9]+)$");
    const QRegularExpressionMatch match = kPointless.match(number);
    return match.hasMatch() ? match.captured(1) + ".0" + match.captured(2) : number;
}
