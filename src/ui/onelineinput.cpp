/*
 * Cleans the text in place and answers Acceptable on each path, so input is corrected rather than
 * refused.
 */
#include "ui/onelineinput.h"

#include <algorithm>

QValidator::State OneLineInput::validate(QString &input, int &pos) const
{
    const auto isControl = [](QChar c) { return c.unicode() < 32; };
    if (std::none_of(input.cbegin(), input.cend(), isControl))
        return Acceptable;
    QString kept;
    kept.reserve(input.size());
    // With "a\nb\nc" and the caret at 4, two dropped characters precede it, giving "abc" and 2.
    int keptPos = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == QLatin1Char('\t'))
            kept += QLatin1Char(' ');
        else if (!isControl(c))
            kept += c;
        else if (i < pos)
            --keptPos; // the caret stays after what was pasted
    }
    input = kept;
    pos = keptPos;
    return Acceptable;
}
