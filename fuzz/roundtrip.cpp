// Reader -> writer -> reader: whatever records the reader takes from any
// bytes, the scratch file form written from them reads back field for field,
// text and no value alike, and writing what was read back gives the same
// bytes. Also through the search itself, which writes every record three
// times for the empty term.

#include "places/search.h"
#include "support.h"
#include "places/recordwriter.h"
#include "places/placefiles.h"
#include "places/resultfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using places::PlaceRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const fuzzing::ReadOutcome first = fuzzing::readBytes(bytes);
    const QDir dir(fuzzing::workDir().path());
    const QString resultPath = dir.filePath(places::resultFileName);

    // Written as the scratch file.
    QByteArray expected;
    {
        QFile file(resultPath);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        places::RecordWriter writer(&file);
        for (const PlaceRecord &r : first.records) {
            FUZZ_CHECK(writer.writePlaceRecord(r));
            expected += places::RecordWriter::encodeRecord(r);
        }
        FUZZ_CHECK(writer.finish());
        file.close();
    }
    const QByteArray written = fuzzing::fileBytes(resultPath);
    FUZZ_CHECK(written == expected);

    // Read back by the scratch file's own reader.
    QList<PlaceRecord> back;
    PlaceRecord current;
    const places::FileFailure f = places::readAllResultRecords(
        dir, current, [&back](PlaceRecord &r) { back << r; });
    FUZZ_CHECK(!f);
    FUZZ_CHECK(fuzzing::sameRecords(first.records, back));
    if (!back.isEmpty()) {
        FUZZ_CHECK(!places::readResultRecord(dir, int(back.size() - 1), current));
        FUZZ_CHECK(fuzzing::sameRecord(current, back.last()));
    }

    // The written form is a fixed point.
    QByteArray again;
    for (const PlaceRecord &r : back)
        again += places::RecordWriter::encodeRecord(r);
    FUZZ_CHECK(again == written);

    // The search with the empty term: each record three times, as read, and
    // no scratch file at all when the list fails.
    {
        QFile list(dir.filePath(places::placeListName));
        FUZZ_CHECK(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(list.write(bytes) == bytes.size());
    }
    const places::SearchResult s =
        places::searchPlaces(QString(), places::SearchMode::StartsWith, current, dir);
    FUZZ_CHECK(s.failure.fault == first.failure.fault);
    if (s.failure) {
        FUZZ_CHECK(s.failure.file == places::FileFailure::File::PlaceList);
        FUZZ_CHECK(!QFile::exists(resultPath));
    } else {
        FUZZ_CHECK(s.recordsRead == first.records.size());
        FUZZ_CHECK(s.hitCount == 3 * s.recordsRead);
        QList<PlaceRecord> hits;
        FUZZ_CHECK(!places::readAllResultRecords(dir, current, [&hits](PlaceRecord &r) { hits << r; }));
        FUZZ_CHECK(hits.size() == s.hitCount);
        for (qsizetype i = 0; i < hits.size(); ++i)
            FUZZ_CHECK(fuzzing::sameRecord(hits[i], first.records[i / 3]));
    }
    return 0;
}
