/*
 * Reads typed values out of text records by the rules of Fortran's list-directed input. For each
 * item wanted, read() has nextToken() cut the next piece of text and convert() turn it into the
 * item's kind. They share a cursor (record and column), the note whether a value still awaits its
 * comma, and the state of a running repeat count. The first failure ends the read with false and
 * leaves its text in failure.
 */
#include "listdirected.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <limits>

namespace {

bool isBlank(char c)
{
    // The carriage return counts as blank so that lines ending in CR LF read like those ending in
    // LF alone.
    return c == ' ' || c == '\t' || c == '\r';
}

bool endsUndelimited(char c)
{
    // The slash ends a value too, so an unquoted a/b gives a, and the next item finds the slash
    // that ends the list.
    return isBlank(c) || c == ',' || c == '/';
}

bool isQuote(char c)
{
    return c == '\'' || c == '"';
}

std::string itemText(std::size_t number)
{
    return std::to_string(number);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from at; returns how many.
std::size_t digitsAt(const std::string& text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return end - at;
}

std::string lowered(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool isInteger(const std::string& text)
{
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t digits = digitsAt(text, sign);
    // The digits must reach the end of the text: "12" and "-7" pass, while "+", "1.5" and an empty
    // text do not.
    return digits > 0 && sign + digits == text.size();
}

// Fortran's real forms: 1, -2.5, .5, 3., 1e5, 1.5D-3, 1+5 (an exponent without its letter),
// Inf, NaN.
bool readReal(const std::string& text, double& value)
{
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::string word = lowered(text.substr(sign));
    if (word == "inf" || word == "infinity" || word == "nan") {
        value = word == "nan" ? std::numeric_limits<double>::quiet_NaN()
                              : (text[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
        return true;
    }
    std::size_t at = sign;
    const std::size_t whole = digitsAt(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        fraction = digitsAt(text, at + 1);
        at += 1 + fraction;
    }
    // At least one digit is needed on either side of the point, which refuses a lone "." or sign
    // and also proves that text is not empty for the look at text[0] below.
    if (whole + fraction == 0) {
        return false;
    }
    std::string normal = text.substr(sign, at - sign);
    if (at < text.size()) {
        std::size_t exponent = at;
        if (std::string("eEdDqQ").find(text[exponent]) != std::string::npos) {
            ++exponent;
        }
        const std::size_t exponentSign =
            exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-') ? 1 : 0;
        // What follows the number must open with an exponent letter or a sign. "1+5" goes on to
        // become "1e+5", "12x" stops here.
        if (exponent == at && exponentSign == 0) {
            return false;
        }
        const std::size_t exponentDigits = digitsAt(text, exponent + exponentSign);
        if (exponentDigits == 0 || exponent + exponentSign + exponentDigits != text.size()) {
            return false;
        }
        normal += "e" + text.substr(exponent, exponentSign + exponentDigits);
    }
    // std::from_chars takes no leading plus and knows only e as exponent letter, hence the rebuilt
    // text: "-1.5D-3" is read as "1.5e-3" and negated afterwards. A number out of double's range
    // is refused.
    if (std::from_chars(normal.data(), normal.data() + normal.size(), value).ec != std::errc()) {
        return false;
    }
    value = text[0] == '-' ? -value : value;
    return true;
}

} // namespace

ListDirectedReader::ListDirectedReader(std::vector<std::string> lines)
    : records(std::move(lines))
{
}

bool ListDirectedReader::atRecordEnd() const
{
    return record >= records.size() || column >= records[record].size();
}

char ListDirectedReader::current() const
{
    // The newline stands for the end of a record or of the input. It is neither blank, separator
    // nor quote, so callers can compare current() without checking the bounds first.
    return atRecordEnd() ? '\n' : records[record][column];
}

bool ListDirectedReader::skipBlanks()
{
    // Moves over record ends as well as blanks, so the items of one read may be spread over
    // several lines with empty ones between; false means the records are used up.
    while (record < records.size()) {
        if (atRecordEnd()) {
            ++record;
            column = 0;
        } else if (isBlank(current())) {
            ++column;
        } else {
            return true;
        }
    }
    return false;
}

bool ListDirectedReader::fail(const std::string& message)
{
    failure = message;
    return false;
}

bool ListDirectedReader::readDelimited(std::string& text, std::size_t item)
{
    const char delimiter = current();
    ++column;
    for (;;) {
        if (record >= records.size()) {
            return fail("End of file");
        }
        if (atRecordEnd()) { // a delimited value runs on over the record end
            ++record;
            column = 0;
            continue;
        }
        const char c = current();
        ++column;
        if (c != delimiter) {
            // A doubled delimiter stands for one such character: 'it''s' gives it's. At the record
            // end current() is a newline, so a delimiter in the last column closes the value.
            text += c;
        } else if (current() == delimiter) {
            text += c;
            ++column;
        } else {
            break;
        }
    }
    // The closing delimiter must be followed by a separator or the record end; 'AB'C is an error,
    // not two values.
    if (!atRecordEnd() && !endsUndelimited(current())) {
        return fail("Invalid string input in item " + itemText(item));
    }
    return true;
}

ListDirectedReader::Token ListDirectedReader::nextToken(std::string& text, bool& isDelimited,
                                                        std::size_t item)
{
    text.clear();
    isDelimited = false;
    if (!skipBlanks()) {
        return Token::End;
    }
    // The comma after a value only closes it, whereas one with no value before it means a null.
    // "1,,2" therefore gives 1, null, 2: the second call passes the first comma and returns Null
    // at the next, and the third finds the 2.
    if (current() == ',' && isAfterValue) {
        // the comma that ends the value before
        ++column;
        isAfterValue = false;
        if (!skipBlanks()) {
            return Token::End;
        }
    }
    isAfterValue = true;
    if (current() == ',') {
        ++column;
        isAfterValue = false;
        return Token::Null;
    }
    if (current() == '/') {
        ++column;
        return Token::Slash;
    }
    if (isQuote(current())) {
        isDelimited = true;
        return readDelimited(text, item) ? Token::Value : Token::End;
    }
    while (!atRecordEnd() && !endsUndelimited(current())) {
        // r*c: the count ends at the star; a delimited value may follow it
        if (current() == '*' && !text.empty()
            && text.find_first_not_of("0123456789") == std::string::npos) {
            ++column;
            // Only digits stand before the star here. "3*1.5" sets repeatLeft to 3 and goes on to
            // collect "1.5"; "3*" before a separator or the record end makes three nulls.
            std::from_chars(text.data(), text.data() + text.size(), repeatLeft);
            text.clear();
            repeatIsNull = atRecordEnd() || endsUndelimited(current());
            if (!repeatIsNull && isQuote(current())) {
                isDelimited = true;
                return readDelimited(text, item) ? Token::Value : Token::End;
            }
            continue;
        }
        text += current();
        ++column;
    }
    return Token::Value;
}

bool ListDirectedReader::convert(const Item& item, const std::string& text, bool isDelimited,
                                 std::size_t number, Value& value)
{
    switch (item.kind) {
    case Kind::Character:
        // Cut or padded with blanks to the item's fixed length, as a Fortran character variable
        // holds it: AB in a length of 4 becomes AB and two blanks.
        value.text = text.substr(0, item.length);
        value.text.resize(item.length, ' ');
        break;
    case Kind::Integer: {
        if (isDelimited || !isInteger(text)) {
            return fail("Bad integer for item " + itemText(number) + " in list input");
        }
        // std::from_chars refuses a leading plus, so it is stepped over; a minus is left for it to
        // read.
        const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
        long long read = 0;
        const auto result = std::from_chars(begin, text.data() + text.size(), read);
        // Read as long long first and then held to int's range, so 2147483648 is reported as an
        // overflow instead of wrapping.
        if (result.ec != std::errc() || read > INT_MAX || read < INT_MIN) {
            return fail("Integer overflow while reading item " + itemText(number));
        }
        value.integer = read;
        // An integer item fills real as well, so the caller may take either.
        value.real = double(read);
        break;
    }
    case Kind::Real:
        if (isDelimited || !readReal(text, value.real)) {
            return fail("Bad real number in item " + itemText(number) + " of list input");
        }
        break;
    }
    // Reached by converted values alone; an item skipped by a null or a slash keeps isSet false,
    // which tells it from a typed 0.
    value.isSet = true;
    return true;
}

bool ListDirectedReader::read(const std::vector<Item>& items, std::vector<Value>& values)
{
    // Each read starts on a fresh record, so what is left on the last line of a successful read is
    // dropped. The step waits until the next read begins.
    if (isAfterRead) {
        ++record;
        column = 0;
    }
    isAfterRead = false;
    isAfterValue = false;
    repeatLeft = 0;
    failure.clear();
    values.assign(items.size(), Value());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.kind == Kind::Character) {
            values[i].text.assign(item.length, ' ');
        }
        // A repeat still running serves this item from the kept text without moving the cursor. It
        // is converted anew each time, as the kinds of the items may differ.
        if (repeatLeft > 0) {
            --repeatLeft;
            if (!repeatIsNull && !convert(item, repeatText, repeatIsDelimited, i + 1, values[i])) {
                return false;
            }
            continue;
        }
        std::string text;
        bool isDelimited = false;
        const Token token = nextToken(text, isDelimited, i + 1);
        if (token == Token::End) {
            // End stands both for used-up records and for a bad delimited value; a message already
            // set by the latter is kept.
            return failure.empty() ? fail("End of file") : false;
        }
        if (token == Token::Slash) {
            // A slash ends the list: this item and those after it stay unset, with character items
            // blank, and the read still succeeds.
            for (std::size_t rest = i; rest < items.size(); ++rest) {
                if (items[rest].kind == Kind::Character) {
                    values[rest].text.assign(items[rest].length, ' ');
                }
            }
            break;
        }
        if (token == Token::Null) {
            continue;
        }
        // A count was just read, and this item takes the first of its values: after "3*1.5" two
        // are left for the items that follow.
        if (repeatLeft > 0) {
            repeatText = text;
            repeatIsDelimited = isDelimited;
            --repeatLeft;
            if (repeatIsNull) {
                continue;
            }
        }
        if (!convert(item, text, isDelimited, i + 1, values[i])) {
            return false;
        }
    }
    isAfterRead = true;
    return true;
}
