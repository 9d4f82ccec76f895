// Any bytes as the scratch file: the index that one pass makes must find the
// records that reading from the start finds, whatever the size of its reads
// (first byte), and every record read at its place must be that record.

#include "support.h"

#include "places/resultindex.h"
#include "places/placefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile f(QDir(dir.path()).filePath(places::resultFileName));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(bytes) == bytes.size());
    }
    const fuzzing::ReadOutcome whole = fuzzing::readBytes(bytes);

    const qint64 block = size > 0 ? 1 + data[0] % 97 : 1;
    places::ResultIndex index;
    places::PlaceRecord last;
    const places::FileFailure f = index.build(QDir(dir.path()), last, 0, block);
    if (whole.failure) {
        // The reader stops at a record it cannot finish; so does the index.
        FUZZ_CHECK(f.file == places::FileFailure::File::Results
                   && f.fault == places::FileFailure::Fault::Truncated);
        FUZZ_CHECK(index.count() == 0);
        return 0;
    }
    FUZZ_CHECK(!f);
    FUZZ_CHECK(index.count() == whole.records.size());
    if (whole.records.isEmpty())
        return 0;
    FUZZ_CHECK(fuzzing::sameRecord(last, whole.records.last()));
    qint64 next = 0;
    FUZZ_CHECK(!index.readRange(QDir(dir.path()), 0, index.count(), [&](qint64 n, const places::PlaceRecord &r) {
        FUZZ_CHECK(n == next);
        FUZZ_CHECK(fuzzing::sameRecord(r, whole.records.at(n)));
        ++next;
    }));
    FUZZ_CHECK(next == index.count());
    for (qint64 n : {qint64(0), index.count() / 2, index.count() - 1}) {
        places::PlaceRecord r;
        FUZZ_CHECK(!index.read(QDir(dir.path()), n, r));
        FUZZ_CHECK(fuzzing::sameRecord(r, whole.records.at(n)));
    }
    return 0;
}
