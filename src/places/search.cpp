#include "places/search.h"

#include "places/codepage_p.h"
#include "places/placefiles.h"
#include "places/recordreader.h"
#include "places/resultfile.h"
#include "places/textops.h"
#include "places/textops_p.h"

#include <array>

namespace places {

QString makeSearchTerm(QStringView input)
{
    QString term = lowerCase(trimmedBlanks(input));
    // Romanian keyboards type ș ț; the place list can only hold ş ţ.
    for (QChar &c : term) {
        if (c == QChar(0x0219))
            c = QChar(0x015F);
        else if (c == QChar(0x021B))
            c = QChar(0x0163);
    }
    return term;
}

namespace {

// How the units of a name are lowered. A name as text: each 16-bit character
// through the lower-case table below its limit, by QChar beyond it. A name as
// the bytes of the place list: each byte through one table of 256, the small
// letter of its character, taken once from the same rules; so both give the
// same result for the same name.
struct LowerChars {
    using Unit = char16_t;
    const char16_t *table;
    char16_t operator()(char16_t u) const { return lowerUnit(table, u); }
    // Only the table in the scan, which keeps it free of calls; a character
    // beyond the table is left to the full comparison.
    bool mayBegin(char16_t u, char16_t first) const { return u >= lowerTableLimit || table[u] == first; }
};

struct LowerBytes {
    using Unit = unsigned char;
    const char16_t *table;
    char16_t operator()(unsigned char b) const { return table[b]; }
    bool mayBegin(unsigned char b, char16_t first) const { return table[b] == first; }
};

const char16_t *lowerByteTable()
{
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        const char16_t *decoded = cp1250::decodeTable();
        const char16_t *lower = lowerTable();
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = lowerUnit(lower, decoded[b]);
        return t;
    }();
    return table.data();
}

// A name without the blanks at both ends.
template <class Unit>
struct Trimmed {
    const Unit *s;
    qsizetype n;
};

template <class Unit>
inline Trimmed<Unit> trimmed(const Unit *s, qsizetype n)
{
    qsizetype b = 0;
    while (b < n && s[b] == ' ')
        ++b;
    while (n > b && s[n - 1] == ' ')
        --n;
    return {s + b, n - b};
}

// Lowered, the m units at name equal the characters at term.
template <class Lower>
inline bool lowersTo(const typename Lower::Unit *name, const char16_t *term, qsizetype m, Lower lower)
{
    for (qsizetype k = 0; k < m; ++k) {
        if (lower(name[k]) != term[k])
            return false;
    }
    return true;
}

// Both tests trim and lower the name as they compare it instead of making the
// compared name first: most names are decided by a character or two.

template <class Lower>
inline bool beginsWith(const typename Lower::Unit *name, qsizetype size, QStringView term, Lower lower)
{
    const auto t = trimmed(name, size);
    return t.n >= term.size() && lowersTo(t.s, term.utf16(), term.size(), lower);
}

// Always inline: it runs for three names a record, and for most of them the
// call would cost more than the scan.
template <class Lower>
Q_ALWAYS_INLINE bool containsFurtherOn(const typename Lower::Unit *name, qsizetype size, QStringView term,
                                       Lower lower)
{
    const qsizetype m = term.size();
    const auto t = trimmed(name, size);
    // Further on takes at least one character more than the term; the empty
    // term is found at the first position.
    if (m == 0 || t.n <= m)
        return false;
    const auto *s = t.s;
    const char16_t *p = term.utf16();
    // The first occurrence decides, so a name that begins with the term is
    // never a hit here.
    if (lowersTo(s, p, m, lower))
        return false;
    const char16_t first = p[0];
    const auto *const end = s + (t.n - m) + 1;
    for (const auto *c = s + 1; c != end; ++c) {
        if (lower.mayBegin(*c, first) && lowersTo(c, p, m, lower))
            return true;
    }
    return false;
}

const unsigned char *units(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

} // namespace

bool beginsWith(QStringView name, QStringView term)
{
    return beginsWith(name.utf16(), name.size(), term, LowerChars{lowerTable()});
}

bool containsFurtherOn(QStringView name, QStringView term)
{
    return containsFurtherOn(name.utf16(), name.size(), term, LowerChars{lowerTable()});
}

SearchResult searchPlaces(QStringView term, SearchMode mode, PlaceRecord &currentRecord,
                          const QDir &dir, const RecordObserver &written)
{
    QFile resultFile;
    return searchPlaces(term, mode, currentRecord, dir, resultFile, written);
}

SearchResult searchPlaces(QStringView term, SearchMode mode, PlaceRecord &currentRecord,
                          const QDir &dir, QFile &resultFile, const RecordObserver &written)
{
    SearchResult result;
    const QString listPath = dir.filePath(placeListName);
    const QString resultPath = dir.filePath(resultFileName);

    QFile list;
    result.failure = openPlaceListForReading(list, listPath);
    if (result.failure) {
        deleteResultFile(dir);
        return result;
    }
    // Never through a link, never over the place list or another file's name.
    result.failure = createResultFile(resultFile, resultPath, &list);
    if (result.failure) {
        list.close();
        deleteResultFile(dir);
        return result;
    }

    {
        RecordReader reader(&list);
        RecordWriter writer(&resultFile, resultPath);
        writer.setRecordObserver(written);
        const LowerBytes lower{lowerByteTable()};
        // Records stay bytes: the names are compared as they are, a hit is
        // written as it was read, and only the last record is decoded into
        // currentRecord.
        const RecordBytes *last = nullptr;
        bool writeOk = true;
        const RecordBytes *partial = forEachRecordBytes(reader, [&](const RecordBytes &record) {
            last = &record;
            ++result.recordsRead;
            // German, Romanian, Hungarian: each name that matches writes the
            // whole record once more.
            for (int i = 0; i < 3; ++i) {
                const QByteArrayView name = record.bytes(i);
                const bool hit = mode == SearchMode::StartsWith
                                     ? beginsWith(units(name), name.size(), term, lower)
                                     : containsFurtherOn(units(name), name.size(), term, lower);
                if (!hit)
                    continue;
                writeOk = writer.writePlaceRecord(record);
                if (!writeOk)
                    break;
                ++result.hitCount;
            }
            return writeOk;
        });
        // As if every record had been read into it: the last whole one, and
        // over it what a failed one read.
        if (last)
            last->decodeInto(currentRecord);
        if (partial)
            partial->decodeInto(currentRecord);
        if (writeOk && !reader.failure())
            writer.finish();
        if (reader.failure())
            result.failure = reader.failure().of(FileFailure::File::PlaceList, listPath);
        else if (writer.failure())
            result.failure = writer.failure().of(FileFailure::File::Results, resultPath);
    }
    list.close();
    // A late write error shows only at the closing.
    const FileFailure closing = closeResultFile(resultFile, resultPath);
    if (!result.failure)
        result.failure = closing;
    // Never leave a partial result behind.
    if (result.failure)
        deleteResultFile(dir);
    return result;
}

} // namespace places
