/*
 * Walks a classic netCDF header field by field and works out the smallest file that could hold all
 * it claims. checkNcHeader reads a growing piece from the file's start and hands it to
 * parseNcHeader, where a Cursor moves through the bytes in stored order: record count, dimensions,
 * global attributes, variables. measure then turns the variables' offsets and sizes into the
 * record layout and the expected file size. Two exceptions steer the work: NeedMore asks for a
 * larger piece, HeaderError ends the parse with a reason, and neither leaves parseNcHeader.
 */
#include "ncheader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The library's own limits; a header beyond them is damaged.
constexpr std::uint64_t kMaxName = 256;
constexpr std::uint64_t kMaxDimensions = 1024;
constexpr std::uint64_t kMaxVariables = 8192;
constexpr std::uint64_t kMaxAttributes = 8192;
constexpr std::uint64_t kMaxVariableDimensions = 1024;

constexpr std::uint32_t kTagDimension = 0x0A;
constexpr std::uint32_t kTagVariable = 0x0B;
constexpr std::uint32_t kTagAttribute = 0x0C;
// A 32-bit record count of all ones means that the number was not stored; measure then derives it
// from the file size.
constexpr std::uint64_t kStreaming = 0xFFFFFFFF;

// Headers are a few kilobytes; the read grows to this before it gives up.
constexpr std::size_t kFirstRead = 64 * 1024;
constexpr std::size_t kLargestHeader = 64 * 1024 * 1024;

struct HeaderError {
    std::string text;
};
// Thrown when the bytes at hand end but the file goes on; it is no verdict on the file.
struct NeedMore {};

NcHeaderCheck refusal(bool isClassic, std::string problem)
{
    NcHeaderCheck check;
    check.isClassic = isClassic;
    check.problem = std::move(problem);
    return check;
}

[[noreturn]] void damaged(const std::string& what)
{
    throw HeaderError{"its header holds " + what};
}

struct Variable {
    int id = 0;
    std::uint64_t bytes = 0; // one record's worth for a record variable
    std::uint64_t begin = 0;
    bool isRecord = false;
};

// Nothing on overflow. Dividing the maximum by a tests the product without forming it; a = 0 is
// let through first because it cannot be a divisor.
std::optional<std::uint64_t> multiply(std::uint64_t a, std::uint64_t b)
{
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) {
        return std::nullopt;
    }
    return a * b;
}

std::optional<std::uint64_t> add(std::uint64_t a, std::uint64_t b)
{
    if (b > std::numeric_limits<std::uint64_t>::max() - a) {
        return std::nullopt;
    }
    return a + b;
}

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
std::uint64_t padded(std::uint64_t bytes)
{
    return (bytes + 3) / 4 * 4;
}

// Big-endian fields of the header, read with bounds checks.
class Cursor {
public:
    // Version 1 has 4-byte counts and offsets, version 2 widens the offsets to 8 bytes and version
    // 5 widens both, hence two flags.
    Cursor(std::span<const std::uint8_t> bytes, std::uint64_t fileBytes, int version)
        : data(bytes), fileSize(fileBytes), isCdf5(version == 5), isLargeOffset(version != 1)
    {
    }

    std::uint64_t offset() const { return at; }

    std::uint32_t word()
    {
        return static_cast<std::uint32_t>(unsignedField(4));
    }
    // Counts and lengths: 64 bits in CDF-5, 32 bits otherwise.
    std::uint64_t count() { return unsignedField(isCdf5 ? 8 : 4); }
    std::uint64_t fileOffset() { return unsignedField(isLargeOffset ? 8 : 4); }

    void skip(std::uint64_t bytes)
    {
        need(bytes);
        at += bytes;
    }

    // Moves past the characters too, which are stored padded: a name of 5 takes 8 bytes after its
    // length. Checking the length before the skip reports a wild one as damage, not as a need for
    // more bytes.
    std::uint64_t nameLength()
    {
        const std::uint64_t length = count();
        if (length == 0 || length > kMaxName) {
            damaged("a name of " + std::to_string(length) + " characters");
        }
        skip(padded(length));
        return length;
    }

    bool isCdf5Format() const { return isCdf5; }

private:
    // at never exceeds data.size(), so this subtraction cannot wrap, whereas at + bytes could.
    void need(std::uint64_t bytes)
    {
        if (bytes > data.size() - at) {
            if (data.size() < fileSize) {
                throw NeedMore{};
            }
            throw HeaderError{"its header runs past the end of the file"};
        }
    }

    // The first byte is the highest: 00 00 01 02 gives 258.
    std::uint64_t unsignedField(std::size_t width)
    {
        need(width);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) {
            value = value << 8 | data[at + i];
        }
        at += width;
        return value;
    }

    std::span<const std::uint8_t> data;
    std::uint64_t fileSize;
    bool isCdf5;
    bool isLargeOffset;
    std::uint64_t at = 0;
};

std::uint64_t typeSize(std::uint32_t type, bool isCdf5)
{
    // byte, char, short, int, float, double; CDF-5 adds ubyte, ushort, uint, int64, uint64.
    static constexpr std::array<std::uint64_t, 12> kSizes = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
    // The type number is the index, so entry 0 is a filler. Type 7 is one byte in CDF-5 and
    // refused in the older versions.
    const std::uint32_t last = isCdf5 ? 11 : 6;
    if (type < 1 || type > last) {
        damaged("an unknown value type " + std::to_string(type));
    }
    return kSizes[type];
}

// A list's tag and element count; ABSENT is two zero fields.
std::uint64_t listCount(Cursor& in, std::uint32_t tag, std::uint64_t limit, const char* what)
{
    const std::uint32_t found = in.word();
    const std::uint64_t count = in.count();
    if (found == 0 && count == 0) {
        return 0;
    }
    if (found != tag || count > limit) {
        damaged(std::string("a damaged list of ") + what);
    }
    return count;
}

void skipAttributes(Cursor& in)
{
    const std::uint64_t attributes = listCount(in, kTagAttribute, kMaxAttributes, "attributes");
    for (std::uint64_t a = 0; a < attributes; ++a) {
        in.nameLength();
        const std::uint64_t size = typeSize(in.word(), in.isCdf5Format());
        // The count follows the type in the header, so the two reads must keep this order. Five
        // shorts are 10 bytes and take 12 in the file.
        const auto bytes = multiply(in.count(), size);
        if (!bytes) {
            damaged("an attribute too large for any file");
        }
        in.skip(padded(*bytes));
    }
}

struct Dimensions {
    std::vector<std::uint64_t> lengths; // 0 for the record dimension
};

Dimensions readDimensions(Cursor& in)
{
    Dimensions dimensions;
    const std::uint64_t count = listCount(in, kTagDimension, kMaxDimensions, "dimensions");
    bool hasRecord = false;
    for (std::uint64_t d = 0; d < count; ++d) {
        in.nameLength();
        const std::uint64_t length = in.count();
        // Length 0 marks the record dimension, whose real length is the record count; the classic
        // check allows one.
        if (length == 0) {
            if (hasRecord) {
                damaged("two record dimensions");
            }
            hasRecord = true;
        }
        dimensions.lengths.push_back(length);
    }
    return dimensions;
}

Variable readVariable(Cursor& in, const Dimensions& dimensions)
{
    in.nameLength();
    const std::uint64_t rank = in.count();
    if (rank > kMaxVariableDimensions) {
        damaged("a variable of " + std::to_string(rank) + " dimensions");
    }
    Variable variable;
    std::uint64_t elements = 1;
    for (std::uint64_t i = 0; i < rank; ++i) {
        const std::uint64_t id = in.count();
        if (id >= dimensions.lengths.size()) {
            damaged("a variable over a dimension the file does not have");
        }
        const std::uint64_t length = dimensions.lengths[id];
        if (length == 0) {
            if (i != 0) {
                damaged("a record dimension that is not a variable's first");
            }
            variable.isRecord = true;
            // Leaves the record dimension out of the product, so that bytes covers one record:
            // floats over record, 2 and 10 make 80.
            continue;
        }
        const auto product = multiply(elements, length);
        if (!product) {
            damaged("a variable too large for any file");
        }
        elements = *product;
    }
    skipAttributes(in);
    const auto bytes = multiply(elements, typeSize(in.word(), in.isCdf5Format()));
    if (!bytes) {
        damaged("a variable too large for any file");
    }
    variable.bytes = *bytes;
    in.count(); // the stored size: the library computes its own
    variable.begin = in.fileOffset();
    return variable;
}

// The least size that holds every fixed variable and every record the header claims; the
// last record only to the end of its last variable's values.
void measure(const std::vector<Variable>& variables, std::uint64_t fileBytes, bool isStreaming,
             NcHeaderCheck& check)
{
    std::uint64_t expected = check.expectedBytes;
    std::uint64_t recordBegin = std::numeric_limits<std::uint64_t>::max();
    std::vector<const Variable*> recordVariables;
    for (const Variable& variable : variables) {
        if (variable.isRecord) {
            recordBegin = std::min(recordBegin, variable.begin);
            recordVariables.push_back(&variable);
            continue;
        }
        const auto end = add(variable.begin, variable.bytes);
        if (!end) {
            damaged("a variable beyond any file's end");
        }
        expected = std::max(expected, *end);
    }
    // A lone record variable is not padded; several are, each to four bytes.
    for (const Variable* variable : recordVariables) {
        // Two variables of 6 and 4 bytes make a record of 8 + 4 = 12 bytes; one of 6 alone makes a
        // record of 6.
        const std::uint64_t bytes =
            recordVariables.size() == 1 ? variable->bytes : padded(variable->bytes);
        const auto sum = add(check.recordBytes, bytes);
        if (!sum) {
            damaged("a record too large for any file");
        }
        check.recordBytes = *sum;
        check.recordVariables.push_back({variable->id, variable->begin - recordBegin, variable->bytes});
    }
    check.recordBegin = recordVariables.empty() ? 0 : recordBegin;
    // Counts whole records: 1000 file bytes, recordBegin 200 and recordBytes 300 give 2. Testing
    // recordBytes for 0 first avoids a division by zero and covers a file without record
    // variables, where recordBegin is still the maximum.
    if (isStreaming) {
        check.records = check.recordBytes == 0 || fileBytes < recordBegin
            ? 0
            : (fileBytes - recordBegin) / check.recordBytes;
    }
    // Without records the record variables claim no space, and records - 1 below would wrap.
    if (!recordVariables.empty() && check.records > 0) {
        std::uint64_t lastRecordEnd = 0;
        for (const Variable* variable : recordVariables) {
            const auto end = add(variable->begin - recordBegin, variable->bytes);
            if (!end) {
                damaged("a record variable beyond any file's end");
            }
            lastRecordEnd = std::max(lastRecordEnd, *end);
        }
        // With recordBegin 200, 3 records of 12 bytes, and variables of 4 bytes at 0 and 6 at 4,
        // lastRecordEnd is 10 and the total 200 + 24 + 10 = 234. An overflow in one step leaves
        // the later ones empty.
        const auto before = multiply(check.records - 1, check.recordBytes);
        const auto end = before ? add(*before, lastRecordEnd) : std::nullopt;
        const auto total = end ? add(recordBegin, *end) : std::nullopt;
        if (!total) {
            damaged("a record count too large for any file");
        }
        expected = std::max(expected, *total);
    }
    check.expectedBytes = expected;
}

NcHeaderCheck parse(std::span<const std::uint8_t> bytes, std::uint64_t fileBytes)
{
    NcHeaderCheck check;
    // Anything else, including fewer than 4 bytes, returns with isClassic false and no problem,
    // which leaves the file to the library.
    if (bytes.size() < 4 || bytes[0] != 'C' || bytes[1] != 'D' || bytes[2] != 'F'
        || (bytes[3] != 1 && bytes[3] != 2 && bytes[3] != 5)) {
        return check;
    }
    check.isClassic = true;
    check.version = bytes[3];
    Cursor in(bytes, fileBytes, bytes[3]);
    in.skip(4);
    check.records = in.count();
    const bool isStreaming = !in.isCdf5Format() && check.records == kStreaming;
    const Dimensions dimensions = readDimensions(in);
    skipAttributes(in);
    const std::uint64_t variableCount = listCount(in, kTagVariable, kMaxVariables, "variables");
    std::vector<Variable> variables;
    for (std::uint64_t v = 0; v < variableCount; ++v) {
        variables.push_back(readVariable(in, dimensions));
        // Variables are numbered from 0 in header order, as the library numbers them.
        variables.back().id = static_cast<int>(v);
    }
    // The header's own end is the floor that measure raises, so it must be set before that call.
    check.expectedBytes = in.offset();
    measure(variables, fileBytes, isStreaming, check);
    // A file that is too short is refused; extra bytes at its end are accepted.
    if (fileBytes < check.expectedBytes) {
        check.problem = "its header claims " + std::to_string(check.expectedBytes)
            + " bytes, the file holds " + std::to_string(fileBytes);
    }
    return check;
}

} // namespace

NcHeaderParse parseNcHeader(std::span<const std::uint8_t> bytes, std::uint64_t fileBytes)
{
    try {
        return {parse(bytes, fileBytes), false};
    } catch (const NeedMore&) {
        // Both exceptions arise only after the first four bytes were accepted, so isClassic is
        // true. The fields gathered so far are dropped.
        return {refusal(true, {}), true};
    } catch (const HeaderError& error) {
        return {refusal(true, error.text), false};
    }
}

NcHeaderCheck checkNcHeader(const std::filesystem::path& path)
{
    std::error_code error;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        return refusal(false, "it cannot be read");
    }
    std::vector<std::uint8_t> header;
    for (std::size_t size = kFirstRead;; size *= 2) {
        // A 100 KB file is read as 64 KB, then whole. Once the piece is the whole file, the parse
        // cannot ask for more, so the loop ends.
        header.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(size, fileBytes)));
        in.seekg(0);
        if (!in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()))) {
            return refusal(false, "it cannot be read");
        }
        NcHeaderParse parsed = parseNcHeader(header, fileBytes);
        if (!parsed.needsMoreBytes) {
            return parsed.check;
        }
        if (size >= kLargestHeader) {
            return refusal(true, "its header is larger than any result file's");
        }
    }
}
