// Any bytes as a place list: read to the end or to the first failure, with
// no crash, hang or sanitizer report; and the outcome must not depend on how
// the bytes reach the reader.

#include "support.h"

#include <cstdint>

using places::FileFailure;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const fuzzing::ReadOutcome whole = fuzzing::readBytes(bytes);

    using Fault = FileFailure::Fault;
    const Fault k = whole.failure.fault;
    // A device that never fails can only end too early.
    FUZZ_CHECK(k == Fault::None || k == Fault::Truncated || k == Fault::UnclosedQuote);
    if (whole.failure) {
        // What went wrong, not in which file: the caller names that.
        FUZZ_CHECK(whole.failure.file == FileFailure::File::None && whole.failure.fileName.isEmpty());
        FUZZ_CHECK(whole.failure.line >= 1 && whole.failure.line <= qint64(size) + 1);
    }
    for (const places::PlaceRecord &r : whole.records)
        for (int i = 0; i < places::PlaceRecord::fieldCount; ++i)
            FUZZ_CHECK(r.field(i).hasValue() || r.field(i).text().isEmpty());

    // The same bytes in small chunks: the reader refills in between.
    const qint64 chunk = size > 0 ? 1 + data[0] % 7 : 1;
    fuzzing::ChunkDevice device(bytes, chunk);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const fuzzing::ReadOutcome chunks = fuzzing::readAll(&device, qint64(size));
    FUZZ_CHECK(fuzzing::sameRecords(whole.records, chunks.records));
    FUZZ_CHECK(chunks.failure.fault == whole.failure.fault);
    FUZZ_CHECK(chunks.failure.line == whole.failure.line);
    return 0;
}
