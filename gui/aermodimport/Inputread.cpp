#include "Inputread.h"

#include "common/prompter.h"
#include "projectdb/Stringman.h"

namespace {

constexpr int kMaxFieldNumber = 40;

// Blanks and control characters removed from both ends.
QString trimmedControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= ' ') {
        ++first;
    }
    while (last > first && text[last - 1].unicode() <= ' ') {
        --last;
    }
    return text.mid(first, last - first);
}

} // namespace

double FieldAsNumber(const QString& text, int startColumn, int n)
{
    if (n < 1 || n > kMaxFieldNumber) {
        return kMissingNumber;
    }
    QString rest = trimmedControls(text.mid(std::max(startColumn, 1) - 1));
    QString field;
    for (int i = 1; i <= n; ++i) {
        const qsizetype blank = rest.indexOf(' ');
        if (blank < 0) {
            field = i == n ? rest : QString();
            break;
        }
        field = rest.left(blank + 1); // the word and the blank after it, as the message quotes it
        rest = trimmedControls(rest.mid(blank + 1));
        if (rest.isEmpty()) {
            if (i != n) {
                field.clear();
            }
            break;
        }
    }
    if (field.isEmpty()) {
        return kMissingNumber;
    }
    const QString number = field.trimmed();
    if (!IsValidOfType(number, "float")) {
        prompter().message("'" + field + "' is not a valid floating point value", Prompter::Icon::Error);
        return kMissingNumber;
    }
    return number.toDouble();
}
