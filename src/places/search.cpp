#include "search.h"

#include "textops.h"
#include "textops_p.h"

#include <QFileInfo>

namespace places {

namespace {

using Kind = FileFailure::Kind;

FileFailure openPlaceList(QFile &list, const QString &path)
{
    if (list.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    // A missing list must never pass for an empty one.
    const Kind kind = QFileInfo::exists(path) ? Kind::PlaceListUnreadable : Kind::PlaceListMissing;
    return {kind, path, 0, list.errorString()};
}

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

QString comparedName(QStringView name)
{
    return lowerCase(trimmedBlanks(name));
}

bool beginsWith(QStringView name, QStringView term)
{
    return name.size() >= term.size() && name.first(term.size()) == term;
}

bool containsFurtherOn(QStringView name, QStringView term)
{
    // The first occurrence decides, so a name that begins with the term is
    // never a hit here; the empty term is found at the first position. The
    // same as findPosition(name, term, 1) > 1, without its general search,
    // which costs more than these short names.
    const qsizetype m = term.size();
    if (m == 0)
        return false;
    const QChar first = term[0];
    for (qsizetype i = 0; i + m <= name.size(); ++i) {
        if (name[i] != first)
            continue;
        qsizetype k = 1;
        while (k < m && name[i + k] == term[k])
            ++k;
        if (k == m)
            return i > 0;
    }
    return false;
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

    QFile list(listPath);
    result.failure = openPlaceList(list, listPath);
    if (result.failure) {
        deleteResultFile(dir);
        return result;
    }
    resultFile.setFileName(resultPath);
    // Unbuffered: every write's count is what reached the disk.
    if (!resultFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        result.failure = {Kind::ResultNotCreatable, resultPath, 0, resultFile.errorString()};
        list.close();
        deleteResultFile(dir);
        return result;
    }

    {
        RecordReader reader(&list, listPath);
        RecordWriter writer(&resultFile);
        // Reused for every record: the loop allocates nothing once warm.
        QString names[3];
        // Only the first characters of a name decide whether it begins with
        // the term, so only they are lowered. The names come from the code
        // page, one 16-bit character each, and each lowers to one.
        const auto compared = [mode, &term](QStringView name, QString &out) {
            const QStringView trimmed = trimmedBlanks(name);
            lowerCaseInto(mode == SearchMode::StartsWith ? trimmed.first(qMin(term.size(), trimmed.size()))
                                                         : trimmed,
                          out);
        };
        bool writeOk = true;
        while (writeOk && !reader.atEnd()) {
            if (!reader.readPlaceRecord(currentRecord))
                break;
            ++result.recordsRead;
            compared(currentRecord.placeGerman.text(), names[0]);
            compared(currentRecord.placeRomanian.text(), names[1]);
            compared(currentRecord.placeHungarian.text(), names[2]);
            // German, Romanian, Hungarian: each name that matches writes the
            // whole record once more.
            for (const QString &name : names) {
                const bool hit = mode == SearchMode::StartsWith ? beginsWith(name, term)
                                                                : containsFurtherOn(name, term);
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
    resultFile.close();
    // Never leave a partial result behind.
    if (result.failure)
        deleteResultFile(dir);
    return result;
}

} // namespace places
