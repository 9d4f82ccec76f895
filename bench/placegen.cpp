/*
 * Writes a place list of any length from made-up German, Romanian and Hungarian names. Each name
 * is put together from syllable tables by draws from one generator, which is passed by reference
 * through all the name functions, so every draw shifts those after it. The seed is fixed, and
 * repeated runs of the same program with the same count therefore write the same list. Records are
 * encoded into a buffer that goes to the file in blocks of about 1 MiB.
 */
#include "placegen.h"

#include "places/placerecord.h"
#include "places/recordwriter.h"

#include <QFile>

#include <array>
#include <cstdint>
#include <initializer_list>

namespace bench {

namespace {

// splitmix64: small, fast, and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // The arithmetic is meant to wrap at 64 bits, which is defined for unsigned types.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // below(100) gives 0 to 99, so chance(30) is true for the 30 values 0 to 29.
    bool chance(int percent) { return below(100) < percent; }
    template <size_t N>
    const char16_t *pick(const std::array<const char16_t *, N> &a) { return a[static_cast<size_t>(below(int(N)))]; }

private:
    std::uint64_t m_state;
};

using P = const char16_t *;

constexpr std::array<P, 6> dePrefix{u"Groß", u"Klein", u"Neu", u"Alt", u"Ober", u"Unter"};
constexpr std::array<P, 20> deStem{u"Mar", u"Hatz", u"Lipp", u"Bersch", u"Jahr", u"Wer",
                                   u"Tschak", u"Nitz", u"Lenau", u"Guttenbr", u"Sack", u"Kath",
                                   u"Mühl", u"Wolfs", u"Rekas", u"Bogar", u"Fürd", u"Schön",
                                   u"Löw", u"Tem"};
constexpr std::array<P, 12> deEnd{u"dorf", u"feld", u"au", u"burg", u"hausen", u"hof",
                                  u"wald", u"berg", u"thal", u"markt", u"heim", u"brunn"};

constexpr std::array<P, 20> roStart{u"Mar", u"Sân", u"Ţi", u"Că", u"Băr", u"Lu", u"Ghi",
                                    u"Mâ", u"Rec", u"Bo", u"Giu", u"Ia", u"Ol", u"Var",
                                    u"Ciu", u"Făr", u"Pe", u"Şa", u"Do", u"Tor"};
// The empty last entry gives some names no middle syllable: "Mar" and "ova" make "Marova".
constexpr std::array<P, 10> roMiddle{u"ni", u"ra", u"lă", u"gu", u"şo", u"ţe", u"ri", u"mi", u"co", u""};
constexpr std::array<P, 10> roEnd{u"a", u"ul", u"ţa", u"eşti", u"eni", u"ăş", u"iu", u"ia", u"ca", u"ova"};
constexpr std::array<P, 5> roSuffix{u" Mare", u" Mic", u" Nou", u" de Sus", u" de Jos"};

constexpr std::array<P, 9> huPrefix{u"Nagy", u"Kis", u"Új", u"Ó", u"Felső", u"Alsó",
                                    u"Magyar", u"Német", u"Szent"};
constexpr std::array<P, 18> huStem{u"mar", u"vár", u"sza", u"győ", u"tö", u"bo", u"rék",
                                   u"ke", u"le", u"sü", u"fü", u"hód", u"gyu", u"zsom",
                                   u"ber", u"kő", u"cse", u"vés"};
constexpr std::array<P, 12> huEnd{u"falva", u"háza", u"telek", u"egyháza", u"szeg", u"hely",
                                  u"vár", u"lak", u"d", u"s", u"ős", u"új"};

// One district under both its names, so that a single draw yields a matching pair.
struct District {
    P german;
    P romanian;
};
constexpr std::array<District, 8> districts{{{u"Temesch", u"Timiş"},
                                             {u"Arad", u"Arad"},
                                             {u"Karasch-Severin", u"Caraş-Severin"},
                                             {u"Bihar", u"Bihor"},
                                             {u"Hunedoara", u"Hunedoara"},
                                             {u"Sathmar", u"Satu Mare"},
                                             {u"Mehedinţi", u"Mehedinţi"},
                                             {u"Weißenburg", u"Alba"}}};

QString capitalised(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

QString join(std::initializer_list<P> parts)
{
    QString s;
    for (P p : parts)
        s += QString::fromUtf16(p);
    return s;
}

// The stems are stored with a capital, so behind a prefix the rest is lowered: "Groß" and
// "Mardorf" become "Großmardorf".
QString germanName(Random &r)
{
    if (r.chance(30))
        return join({r.pick(dePrefix), u""}) + join({r.pick(deStem), r.pick(deEnd)}).toLower();
    return join({r.pick(deStem), r.pick(deEnd)});
}

QString romanianName(Random &r)
{
    QString s = join({r.pick(roStart), r.pick(roMiddle), r.pick(roEnd)});
    if (r.chance(25))
        s += QString::fromUtf16(r.pick(roSuffix));
    return s;
}

// The stems are stored in lower case and fit behind a prefix as they are: "Nagy" and "vártelek"
// give "Nagyvártelek". Without a prefix the first letter is raised: "Vártelek".
QString hungarianName(Random &r)
{
    QString stem = join({r.pick(huStem), r.pick(huEnd)});
    if (r.chance(35))
        return QString::fromUtf16(r.pick(huPrefix)) + stem;
    return capitalised(stem);
}

} // namespace

// With 0 records the file is left empty and the result is true. If the file cannot be opened,
// stats keeps its old values.
bool writePlaceList(const QString &path, qint64 records, PlaceListStats &stats)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    Random r(20240611);
    places::PlaceRecord rec;
    QByteArray out;
    stats = {};
    for (qint64 i = 0; i < records; ++i) {
        rec.placeGerman = germanName(r);
        rec.placeRomanian = romanianName(r);
        rec.placeHungarian = hungarianName(r);
        // Two fixed names at known places in each 100,000 records, so a million records hold 10 of
        // each. They replace names already drawn, which leaves the random sequence undisturbed.
        if (i % 100000 == 7)
            rec.placeHungarian = QStringLiteral("Ötvösd");
        else if (i % 100000 == 57)
            rec.placeHungarian = QStringLiteral("Kisötvösd");
        const District &d = districts[static_cast<size_t>(r.below(int(districts.size())))];
        rec.districtGerman = QString::fromUtf16(d.german);
        rec.districtRomanian = QString::fromUtf16(d.romanian);
        rec.extra1 = QStringLiteral("RO %1").arg(300000 + r.below(30000));
        // The fractions are padded to five digits: 45 and 42 give "45.00042".
        rec.extra2 = QStringLiteral("%1.%2 N %3.%4 E")
                         .arg(44 + r.below(4))
                         .arg(r.below(100000), 5, 10, QLatin1Char('0'))
                         .arg(20 + r.below(4))
                         .arg(r.below(100000), 5, 10, QLatin1Char('0'));
        out += places::RecordWriter::encodeRecord(rec);
        // The second condition writes out the remainder after the last record, when the buffer is
        // not yet full.
        if (out.size() >= (1 << 20) || i + 1 == records) {
            if (file.write(out) != out.size())
                return false;
            stats.bytes += out.size();
            // Empties the buffer but keeps its memory for the next block.
            out.resize(0);
        }
        ++stats.records;
    }
    return file.flush();
}

} // namespace bench
