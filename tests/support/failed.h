#pragma once

// A file failure as the tests compare it: which file and what went wrong, as
// one value that a failing comparison shows.

#include "places/filefailure.h"

#include <QTest>

namespace testing {

// Which file failed and how, compared as one.
struct Failed {
    places::FileFailure::File file = places::FileFailure::File::None;
    places::FileFailure::Fault fault = places::FileFailure::Fault::None;
    friend bool operator==(const Failed &, const Failed &) = default;
};

inline Failed failed(const places::FileFailure &f)
{
    return {f.file, f.fault};
}

inline char *toString(const Failed &f)
{
    return QTest::toString(QStringLiteral("file %1, fault %2").arg(int(f.file)).arg(int(f.fault)));
}

} // namespace testing
