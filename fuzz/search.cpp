// The search over any place list with any term as typed: what it writes to
// the scratch file must be exactly the hits that a plain restatement of the
// two tests finds, record by record and name by name.

#include "places/search.h"
#include "support.h"
#include "places/recordwriter.h"
#include "places/placefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>

using places::PlaceRecord;
using places::SearchMode;

namespace {

// Simple lower case, code point by code point, straight from QChar; a lone
// surrogate stays as it is.
QString plainLower(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const char32_t lower = QChar::toLower(c);
        if (QChar::requiresSurrogates(lower)) {
            out += QChar(QChar::highSurrogate(lower));
            out += QChar(QChar::lowSurrogate(lower));
        } else {
            out += QChar(char16_t(lower));
        }
    }
    return out;
}

QString plainTrim(QString text)
{
    while (text.startsWith(u' '))
        text.remove(0, 1);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// The tests restated with QString's own search, not the search's helpers.
bool isHit(const QString &name, const QString &term, SearchMode mode)
{
    const QString compared = plainLower(plainTrim(name));
    // Sizes and ==, not startsWith(): Qt finds nothing in a null text, not
    // even the empty term.
    if (mode == SearchMode::StartsWith)
        return compared.size() >= term.size() && compared.left(term.size()) == term;
    return !term.isEmpty() && compared.indexOf(term, 0, Qt::CaseSensitive) > 0;
}

} // namespace

// Input: one byte of mode and term length n, then n UTF-16 units of the
// input as typed, then the place list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const SearchMode mode = data[0] & 0x80 ? SearchMode::Contains : SearchMode::StartsWith;
    const size_t units = qMin<size_t>(data[0] & 0x1f, (size - 1) / 2);
    QString typed(qsizetype(units), Qt::Uninitialized);
    for (size_t i = 0; i < units; ++i)
        typed[qsizetype(i)] = QChar(char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8));
    const QByteArray list(reinterpret_cast<const char *>(data) + 1 + 2 * units,
                          qsizetype(size - 1 - 2 * units));

    const QString term = places::makeSearchTerm(typed);
    // The term as the search makes it: no blanks at the ends, lower case, and
    // the comma-below letters as the cedilla letters the code page holds.
    QString plainTerm = plainLower(plainTrim(typed));
    plainTerm.replace(QChar(0x0219), QChar(0x015F)).replace(QChar(0x021B), QChar(0x0163));
    FUZZ_CHECK(term == plainTerm);
    const QDir dir(fuzzing::workDir().path());
    {
        QFile f(dir.filePath(places::placeListName));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(list) == list.size());
    }
    PlaceRecord current;
    const places::SearchResult s = places::searchPlaces(term, mode, current, dir);
    const QString resultPath = dir.filePath(places::resultFileName);

    const fuzzing::ReadOutcome read = fuzzing::readBytes(list);
    FUZZ_CHECK(s.failure.fault == read.failure.fault);
    if (s.failure) {
        FUZZ_CHECK(s.failure.file == places::FileFailure::File::PlaceList);
        FUZZ_CHECK(!QFile::exists(resultPath));
        return 0;
    }
    FUZZ_CHECK(s.recordsRead == read.records.size());

    QByteArray expected;
    qint32 hits = 0;
    for (const PlaceRecord &r : read.records) {
        for (const places::Field *name : {&r.placeGerman, &r.placeRomanian, &r.placeHungarian}) {
            if (isHit(name->text(), term, mode)) {
                expected += places::RecordWriter::encodeRecord(r);
                ++hits;
            }
        }
    }
    FUZZ_CHECK(s.hitCount == hits);
    QFile result(resultPath);
    FUZZ_CHECK(result.open(QIODevice::ReadOnly));
    FUZZ_CHECK(result.readAll() == expected);
    // The last record of the list stays current.
    if (!read.records.isEmpty())
        FUZZ_CHECK(fuzzing::sameRecord(current, read.records.last()));
    return 0;
}
