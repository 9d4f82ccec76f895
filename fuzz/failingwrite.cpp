// The scratch file over a device that fails after N bytes: whatever the
// failure, the writer and the search report it, and what stays on disk is
// nothing or whole records, a prefix of what a run without the failure
// writes.

#include "places/search.h"
#include "support.h"
#include "places/recordwriter.h"
#include "places/placefiles.h"
#include "places/resultfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>

using places::PlaceRecord;

namespace {

// How the device fails once its budget is spent.
enum class Failure {
    ShortThenError, // the crossing write writes its share, then every write fails (a size limit)
    ErrorAtOnce,    // the crossing write writes nothing and fails (a full disk)
    CutBackFails,   // as the first, and cutting the file back fails too
};

// A real file in the work folder whose writes stop after `budget` bytes.
class FailingFile : public QFile {
public:
    FailingFile(qint64 budget, Failure failure) : m_budget(budget), m_failure(failure) {}

    bool resize(qint64 size) override
    {
        if (m_failure == Failure::CutBackFails && m_spent)
            return false;
        return QFile::resize(size);
    }

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        if (len > m_budget && (m_failure == Failure::ErrorAtOnce || m_budget == 0)) {
            m_spent = true;
            m_budget = 0;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = QFile::writeData(data, qMin(len, m_budget));
        FUZZ_CHECK(n == qMin(len, m_budget));
        m_budget -= n;
        if (n < len)
            m_spent = true;
        return n;
    }

private:
    qint64 m_budget;
    Failure m_failure;
    bool m_spent = false;
};

// Nothing, or exactly the first whole records of full: a prefix that ends
// where one of the records ends.
// No more than the records the writer took without a failure.
void checkWholePrefix(const QString &path, const QByteArray &full, const QList<qint64> &recordEnds,
                      qint64 budget, qint64 acceptedEnd)
{
    if (!QFileInfo::exists(path))
        return;
    const QByteArray bytes = fuzzing::fileBytes(path);
    FUZZ_CHECK(bytes.size() <= budget);
    FUZZ_CHECK(bytes.size() <= acceptedEnd);
    FUZZ_CHECK(full.startsWith(bytes));
    FUZZ_CHECK(bytes.isEmpty() || recordEnds.contains(bytes.size()));
}

} // namespace

// Input: byte 0: bits 0-1 the way of failing, bit 2 through the search
// instead of the writer alone, bits 3-7 how often the records are written
// (1 to 32 times, to get past the writer's buffer); bytes 1-3 the budget N
// (little endian, taken modulo the full run's size + 1, so that N equal to
// that size is a run without failure); then the place list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const Failure failure = Failure((data[0] & 3) % 3);
    const bool throughSearch = data[0] & 4;
    const int repeats = (data[0] >> 3) + 1;
    const qint64 rawBudget = qint64(data[1]) | qint64(data[2]) << 8 | qint64(data[3]) << 16;
    const QByteArray list(reinterpret_cast<const char *>(data) + 4, qsizetype(size - 4));

    const QDir dir(fuzzing::workDir().path());
    const QString resultPath = dir.filePath(places::resultFileName);
    QFile::remove(resultPath);
    const fuzzing::ReadOutcome read = fuzzing::readBytes(list);

    if (!throughSearch) {
        // The writer alone: the records read, `repeats` times over.
        QList<PlaceRecord> records;
        for (int i = 0; i < repeats; ++i)
            records += read.records;
        QByteArray full;
        QList<qint64> recordEnds;
        for (const PlaceRecord &r : records) {
            full += places::RecordWriter::encodeRecord(r);
            recordEnds << full.size();
        }
        const qint64 budget = rawBudget % (full.size() + 1);

        FailingFile file(budget, failure);
        file.setFileName(resultPath);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        bool ok = true;
        qsizetype taken = 0; // records the writer took without a failure
        {
            places::RecordWriter writer(&file);
            for (const PlaceRecord &r : records) {
                if (!writer.writePlaceRecord(r)) {
                    ok = false;
                    break;
                }
                ++taken;
            }
            if (ok)
                ok = writer.finish();
            // Reported, and for good: nothing more goes through.
            FUZZ_CHECK(ok == (budget == full.size()));
            FUZZ_CHECK(ok == !writer.failure());
            if (!ok) {
                FUZZ_CHECK(writer.failure().fault == places::FileFailure::Fault::WriteFailed);
                FUZZ_CHECK(!writer.failure().fileName.isEmpty());
                FUZZ_CHECK(!writer.failure().systemMessage.isEmpty());
                FUZZ_CHECK(!writer.finish());
                if (!records.isEmpty())
                    FUZZ_CHECK(!writer.writePlaceRecord(records.first()));
            }
        }
        file.close();
        if (ok) {
            FUZZ_CHECK(fuzzing::fileBytes(resultPath) == full);
            return 0;
        }
        checkWholePrefix(resultPath, full, recordEnds, budget, taken ? recordEnds[taken - 1] : 0);
        // What is left reads back as the first records, with no failure.
        if (QFileInfo::exists(resultPath)) {
            QList<PlaceRecord> back;
            PlaceRecord current;
            FUZZ_CHECK(!places::readAllResultRecords(dir, current, [&back](PlaceRecord &r) { back << r; }));
            FUZZ_CHECK(back.size() <= records.size());
            for (qsizetype i = 0; i < back.size(); ++i)
                FUZZ_CHECK(fuzzing::sameRecord(back[i], records[i]));
        }
        return 0;
    }

    // Through the search, with the empty term: the place list `repeats`
    // times over, every record written three times.
    {
        QFile f(dir.filePath(places::placeListName));
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 0; i < repeats; ++i)
            FUZZ_CHECK(f.write(list) == list.size());
    }
    PlaceRecord current;
    const places::SearchResult whole =
        places::searchPlaces(QString(), places::SearchMode::StartsWith, current, dir);
    const QByteArray full = whole.failure ? QByteArray() : fuzzing::fileBytes(resultPath);
    // A list that fails to read leaves nothing to compare with; the budget
    // then runs over what its records would have written.
    qint64 fullSize = full.size();
    if (whole.failure) {
        for (const PlaceRecord &r : read.records)
            fullSize += 3 * places::RecordWriter::encodeRecord(r).size();
        fullSize *= repeats;
    }
    const qint64 budget = rawBudget % (fullSize + 1);
    QFile::remove(resultPath);

    FailingFile file(budget, failure);
    const places::SearchResult s =
        places::searchPlaces(QString(), places::SearchMode::StartsWith, current, dir, file);
    FUZZ_CHECK(!file.isOpen());
    FUZZ_CHECK(s.recordsRead <= whole.recordsRead || whole.failure);
    FUZZ_CHECK(s.hitCount <= whole.hitCount || whole.failure);
    if (!whole.failure && budget == fullSize) {
        FUZZ_CHECK(!s.failure);
        FUZZ_CHECK(s.recordsRead == whole.recordsRead && s.hitCount == whole.hitCount);
        FUZZ_CHECK(fuzzing::fileBytes(resultPath) == full);
        return 0;
    }
    // Every failure is told, and the search leaves no partial result.
    FUZZ_CHECK(s.failure);
    using File = places::FileFailure::File;
    using Fault = places::FileFailure::Fault;
    const bool writeFailed = s.failure.file == File::Results && s.failure.fault == Fault::WriteFailed;
    FUZZ_CHECK(writeFailed || (s.failure.file == File::PlaceList && s.failure.fault == whole.failure.fault));
    if (writeFailed)
        FUZZ_CHECK(!s.failure.systemMessage.isEmpty());
    FUZZ_CHECK(!QFileInfo::exists(resultPath));
    return 0;
}
