#include "controltext.h"

#include <algorithm>

bool isControlCharacter(QChar c)
{
    const QChar::Category kind = c.category();
    return kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isControlCharacter);
}

QString controlCharacterMessage(const QString& field)
{
    return field + " holds a line end or another control character, which no input of the model "
                   "programs can take: remove it.";
}

QString controlCharacterProblem(std::initializer_list<NamedText> texts)
{
    for (const NamedText& named : texts) {
        if (hasControlCharacter(named.text)) {
            return controlCharacterMessage(named.field);
        }
    }
    return {};
}

namespace {

QString withControlsAs(const QString& line, QChar mark)
{
    QString text = line;
    for (QChar& c : text) {
        if (isControlCharacter(c)) {
            c = mark;
        }
    }
    return text;
}

} // namespace

QString visibleLine(const QString& line)
{
    constexpr qsizetype kShown = 60;
    const QString text = withControlsAs(line, '?').trimmed();
    return text.size() > kShown ? text.left(kShown) + "..." : text;
}

QString keywordLinesProblem(const QStringList& lines)
{
    QString pathway;
    for (const QString& line : lines) {
        const bool opensPathway = !line.isEmpty() && line[0] != ' ' && !line.startsWith("**");
        const bool isRefused = hasControlCharacter(line);
        // Most lines neither open a pathway nor hold a control character: no words needed.
        if (!opensPathway && !isRefused) {
            continue;
        }
        const QStringList words = withControlsAs(line, ' ').split(' ', Qt::SkipEmptyParts);
        if (opensPathway && !words.isEmpty()) {
            pathway = words.first();
        }
        if (!isRefused) {
            continue;
        }
        const QString keyword = words.value(opensPathway ? 1 : 0);
        QString name = opensPathway && words.size() < 2 ? pathway : pathway + ' ' + keyword;
        if (line.startsWith("**")) {
            name = "The comment line";
        }
        return controlCharacterMessage(name.trimmed() + " (" + visibleLine(line) + ")");
    }
    return {};
}
