#pragma once

#include <QString>
#include <array>

namespace places {

// One field of a record: a text, or no value (its item in the file was empty).
// Everyone but the writer reads no value as the empty text.
class Field {
public:
    Field() = default;
    Field(QString text) : m_text(std::move(text)), m_hasValue(true) {} // NOLINT: implicit on purpose

    bool hasValue() const { return m_hasValue; }
    const QString &text() const { return m_text; } // empty when no value
    operator const QString &() const { return m_text; } // NOLINT

    void setText(QString t) { m_text = std::move(t); m_hasValue = true; }
    // The text to be filled in place, keeping its storage: the reader writes
    // into it without handing the string back and forth.
    QString &fillText() { m_hasValue = true; return m_text; }
    void clear() { m_text.clear(); m_hasValue = false; }

    friend bool operator==(const Field &a, const Field &b) = default;

private:
    QString m_text;
    bool m_hasValue = false;
};

// One place, seven fields in file order.
struct PlaceRecord {
    static constexpr int fieldCount = 7;

    Field placeGerman;
    Field placeRomanian;
    Field placeHungarian;
    Field districtGerman;
    Field districtRomanian;
    Field extra1;
    Field extra2;

    Field &field(int i);
    const Field &field(int i) const;

    friend bool operator==(const PlaceRecord &a, const PlaceRecord &b) = default;
};

inline Field &PlaceRecord::field(int i)
{
    std::array<Field *, fieldCount> f{&placeGerman, &placeRomanian, &placeHungarian,
                                      &districtGerman, &districtRomanian, &extra1, &extra2};
    return *f[static_cast<size_t>(i)];
}

inline const Field &PlaceRecord::field(int i) const
{
    return const_cast<PlaceRecord *>(this)->field(i);
}

} // namespace places
