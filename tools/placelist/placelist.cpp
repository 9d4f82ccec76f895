/*
 * Checks a tab-separated place table and writes its rows out as place records. convert() reads the
 * whole table into memory and has parseTable() turn it into records; the output file is opened
 * only once every row has been accepted. The records then pass in order through a RecordWriter,
 * which is finished before the file is closed. The first fault ends the work and is reported
 * through the caller's Failure.
 */
#include "placelist.h"

#include "places/codepage.h"
#include "places/recordwriter.h"

#include <QFile>
#include <QStringDecoder>

namespace placelist {

namespace {

// Column c goes into field(c), so the order of tableColumns matters. The sixth column is counted
// but its characters are not checked.
constexpr int nameColumns = 5; // the columns that go into a record

// Returns false so that callers can report and leave in one statement.
bool fail(Failure &failure, qint64 line, const QString &message)
{
    failure.line = line;
    failure.message = message;
    return false;
}

} // namespace

bool parseTable(const QByteArray &tsv, QList<places::PlaceRecord> &records, Failure &failure)
{
    // After a refusal the list still holds the rows before the fault, so use it only when true is
    // returned.
    records.clear();
    QList<QByteArray> lines = tsv.split('\n');
    // Only one empty piece is dropped: a further blank line at the end is refused as having 1
    // column instead of 6.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last row
    if (lines.isEmpty())
        return fail(failure, 1, QStringLiteral("no header line"));

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qint64 lineNo = i + 1;
        QByteArray bytes = lines.at(i);
        // Accepts files with CRLF line ends; otherwise the CR would stick to the last column and
        // the header would not match.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(bytes);
        if (utf8.hasError())
            return fail(failure, lineNo, QStringLiteral("not valid UTF-8"));
        const QStringList fields = text.split(u'\t');
        if (fields.size() != tableColumns.size())
            return fail(failure, lineNo,
                        QStringLiteral("%1 columns, %2 expected")
                            .arg(fields.size())
                            .arg(tableColumns.size()));
        if (i == 0) {
            if (fields != tableColumns)
                return fail(failure, lineNo,
                            QStringLiteral("header must read: ")
                                + tableColumns.join(QStringLiteral(" <tab> ")));
            continue;
        }

        places::PlaceRecord record;
        for (int c = 0; c < nameColumns; ++c) {
            const QString &field = fields.at(c);
            for (const QChar ch : field) {
                if (ch == u'"')
                    return fail(failure, lineNo,
                                QStringLiteral("double quote in column %1").arg(tableColumns.at(c)));
                if (!places::cp1250::holds(ch))
                    return fail(failure, lineNo,
                                QStringLiteral("character U+%1 in column %2 is not in Windows-1250")
                                    .arg(uint(ch.unicode()), 4, 16, QChar(u'0'))
                                    .arg(tableColumns.at(c)));
            }
            record.field(c).setText(field);
        }
        // extra1 and extra2 stay without a value.
        records.append(record);
    }
    return true;
}

bool convert(const QString &tsvPath, const QString &ortPath, Failure &failure)
{
    QFile in(tsvPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(failure, 0, tsvPath + QStringLiteral(": ") + in.errorString());
    const QByteArray tsv = in.readAll();
    in.close();

    QList<places::PlaceRecord> records;
    if (!parseTable(tsv, records, failure)) {
        failure.message = QStringLiteral("%1:%2: %3").arg(tsvPath).arg(failure.line).arg(failure.message);
        return false;
    }

    QFile out(ortPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(failure, 0, ortPath + QStringLiteral(": ") + out.errorString());
    places::RecordWriter writer(&out);
    bool ok = true;
    for (const places::PlaceRecord &r : records) {
        if (!writer.writePlaceRecord(r)) {
            ok = false;
            break;
        }
    }
    ok = ok && writer.finish();
    // Closing writes out what is still buffered, so out.error() is read only afterwards.
    out.close();
    if (!ok || out.error() != QFileDevice::NoError) {
        // The writer's own message comes first; the file's error serves when the writer reported
        // none.
        const QString why = writer.failure() ? writer.failure().systemMessage : out.errorString();
        QFile::remove(ortPath);
        return fail(failure, 0, ortPath + QStringLiteral(": write failed: ") + why);
    }
    return true;
}

} // namespace placelist
