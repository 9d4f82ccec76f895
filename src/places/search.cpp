#include "search.h"

#include "textops.h"
#include "textops_p.h"

namespace places {

namespace {
using Kind = FileFailure::Kind;
} // namespace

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

// Lowered, the m characters at name equal those at term.
bool lowersTo(const char16_t *name, const char16_t *term, qsizetype m, const char16_t *table)
{
    for (qsizetype k = 0; k < m; ++k) {
        if (lowerUnit(table, name[k]) != term[k])
            return false;
    }
    return true;
}

// Both tests trim and lower the name as they compare it instead of making the
// compared name first: most names are decided by a character or two.

bool beginsWith(QStringView name, QStringView term, const char16_t *table)
{
    const QStringView t = trimmedBlanks(name);
    return t.size() >= term.size() && lowersTo(t.utf16(), term.utf16(), term.size(), table);
}

// Always inline: it runs for three names a record, and for most of them the
// call would cost more than the scan.
Q_ALWAYS_INLINE bool containsFurtherOn(QStringView name, QStringView term, const char16_t *table)
{
    const qsizetype m = term.size();
    const QStringView t = trimmedBlanks(name);
    // Further on takes at least one character more than the term; the empty
    // term is found at the first position.
    if (m == 0 || t.size() <= m)
        return false;
    const char16_t *s = t.utf16();
    const char16_t *p = term.utf16();
    // The first occurrence decides, so a name that begins with the term is
    // never a hit here.
    if (lowersTo(s, p, m, table))
        return false;
    const char16_t first = p[0];
    const char16_t *const end = s + (t.size() - m) + 1;
    for (const char16_t *c = s + 1; c != end; ++c) {
        // Only the table in the loop, which keeps it free of calls; a
        // character beyond the table is left to the full comparison.
        const char16_t u = *c;
        if ((u >= lowerTableLimit || table[u] == first) && lowersTo(c, p, m, table))
            return true;
    }
    return false;
}

} // namespace

bool beginsWith(QStringView name, QStringView term)
{
    return beginsWith(name, term, lowerTable());
}

bool containsFurtherOn(QStringView name, QStringView term)
{
    return containsFurtherOn(name, term, lowerTable());
}

SearchResult searchPlaces(QStringView term, SearchMode mode, PlaceRecord &currentRecord,
                          const QDir &dir)
{
    QFile resultFile;
    return searchPlaces(term, mode, currentRecord, dir, resultFile);
}

SearchResult searchPlaces(QStringView term, SearchMode mode, PlaceRecord &currentRecord,
                          const QDir &dir, QFile &resultFile)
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
        RecordReader reader(&list, listPath);
        RecordWriter writer(&resultFile, resultPath);
        const char16_t *table = lowerTable();
        bool writeOk = true;
        while (writeOk && !reader.atEnd()) {
            if (!reader.readPlaceRecord(currentRecord))
                break;
            ++result.recordsRead;
            // German, Romanian, Hungarian: each name that matches writes the
            // whole record once more.
            for (const Field *name : {&currentRecord.placeGerman, &currentRecord.placeRomanian,
                                      &currentRecord.placeHungarian}) {
                const bool hit = mode == SearchMode::StartsWith ? beginsWith(name->text(), term, table)
                                                                : containsFurtherOn(name->text(), term, table);
                if (!hit)
                    continue;
                writeOk = writer.writePlaceRecord(currentRecord);
                if (!writeOk)
                    break;
                ++result.hitCount;
            }
        }
        if (writeOk && !reader.failure())
            writer.finish();
        if (reader.failure())
            result.failure = reader.failure();
        else if (writer.failure())
            result.failure = writer.failure();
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
