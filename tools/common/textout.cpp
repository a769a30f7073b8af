/*
 * Writes lines through a C file handle that one object owns at a time; a move hands it over and
 * leaves the source closed. A failed write sets a flag that lasts until the next open, so many
 * lines can be written and checked once at close.
 */
#include "textout.h"

#include <utility>

TextOut::~TextOut()
{
    close();
}

TextOut::TextOut(TextOut&& other) noexcept
    : file(std::exchange(other.file, nullptr)), lineEnd(other.lineEnd), failed(other.failed)
{
}

TextOut& TextOut::operator=(TextOut&& other) noexcept
{
    if (this != &other) {
        close();
        file = std::exchange(other.file, nullptr);
        lineEnd = other.lineEnd;
        failed = other.failed;
    }
    return *this;
}

bool TextOut::open(const std::filesystem::path& path, LineEnd end, Mode mode)
{
    close();
    // Binary mode keeps the C library from translating the line ends chosen here.
    file = std::fopen(path.c_str(), mode == Mode::Append ? "ab" : "wb");
    lineEnd = end;
    failed = file == nullptr;
    return file != nullptr;
}

void TextOut::line(std::string_view text)
{
    if (file == nullptr) {
        failed = true;
        return;
    }
    const std::string_view end = lineEnd == LineEnd::CrLf ? "\r\n" : "\n";
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()
        || std::fwrite(end.data(), 1, end.size(), file) != end.size()) {
        failed = true;
    }
}

void TextOut::flush()
{
    if (file != nullptr && std::fflush(file) != 0) {
        failed = true;
    }
}

bool TextOut::close()
{
    if (file == nullptr) {
        return false;
    }
    // The handle is cleared first, so the destructor cannot close it twice.
    const bool closed = std::fclose(std::exchange(file, nullptr)) == 0;
    return closed && !failed;
}
