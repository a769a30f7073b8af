#pragma once
// Fortran list-directed input as gfortran reads it (READ(unit,*) ...), for the files BPIPPRM
// reads: each read starts on a new record (line) and takes as many records as its items need;
// values are separated by blanks, tabs, a comma or the end of a record; "/" ends a read; two
// commas give a null value; r*c repeats c; a character value is either delimited by ' or "
// (a doubled delimiter stands for one; it may run on over a record end) or a word without
// blanks, commas or slashes, and is cut or padded to its item's length. What is left on a
// record after a read's last item is skipped. Plain C++: BPIPPRM's stand-in reads with it too.

#include <cstddef>
#include <string>
#include <vector>

class ListDirectedReader
{
public:
    enum class Kind { Character, Integer, Real };

    struct Item
    {
        Kind kind;
        std::size_t length = 0; // characters of a Character item
    };

    // A value read for an item; an item left by a null value or a "/" keeps isSet false and
    // its zero (or blank) value.
    struct Value
    {
        std::string text; // Character items: padded or cut to the item's length
        long long integer = 0;
        double real = 0;
        bool isSet = false;
    };

    explicit ListDirectedReader(std::vector<std::string> records);

    // One READ statement. False with error() set as gfortran words it: "End of file",
    // "Bad integer for item 2 in list input", "Bad real number in item 3 of list input",
    // "Invalid string input in item 1", "Integer overflow while reading item 2".
    bool read(const std::vector<Item>& items, std::vector<Value>& values);

    const std::string& error() const { return failure; }
    // After a failure, the record (from 0) where the read failed.
    std::size_t failedRecord() const { return record; }
    // The record the next read starts on.
    std::size_t nextRecord() const { return record + (isAfterRead ? 1 : 0); }

private:
    enum class Token { Value, Null, Slash, End };

    bool atRecordEnd() const;
    char current() const;
    // Skips blanks and record ends; false at the end of the file.
    bool skipBlanks();
    Token nextToken(std::string& text, bool& isDelimited, std::size_t item);
    bool readDelimited(std::string& text, std::size_t item);
    void endOfValue();
    bool convert(const Item& item, const std::string& text, bool isDelimited, std::size_t number,
                 Value& value);
    bool fail(const std::string& message);

    std::vector<std::string> records;
    std::size_t record = 0;
    std::size_t column = 0;
    bool isAfterRead = false;
    bool isAfterValue = false; // a comma now is the separator after a value
    // A pending r*c: how many items it still fills and its value.
    long long repeatLeft = 0;
    std::string repeatText;
    bool repeatIsDelimited = false;
    bool repeatIsNull = false;
    std::string failure;
};
