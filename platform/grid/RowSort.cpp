#include "platform/grid/RowSort.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/ValueText.h"

#include <QCollator>
#include <QHashFunctions>
#include <QHashSeed>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <utility>

namespace grid {

namespace {

using T = fb::Value::Type;
constexpr std::uint64_t kSignBit = std::uint64_t(1) << 63;

std::uint64_t signedImage(std::int64_t v)
{
    return static_cast<std::uint64_t>(v) ^ kSignBit;
}

constexpr std::uint32_t kNoId = UINT32_MAX;

// The distinct texts met, found again by their hashes (open addressing, each slot keeping its text's hash:
// QHash would hash a text again for every look-up). Texts are kept by address.
class TextIds
{
public:
    explicit TextIds(std::vector<const QString*>& texts) : m_texts(texts) {}

    // That of an equal text met before, or else the text is added under the next id.
    std::uint32_t idOf(const QString& text, std::uint32_t hash)
    {
        std::size_t j = hash & (m_slots.size() - 1);
        for (;; j = (j + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[j];
            if (slot.id == kNoId)
                break;
            if (slot.hash == hash && *m_texts[slot.id] == text)
                return slot.id;
        }
        const auto id = static_cast<std::uint32_t>(m_texts.size());
        m_texts.push_back(&text);
        m_slots[j] = {hash, id};
        if (m_texts.size() * 2 > m_slots.size())
            grow();
        return id;
    }

private:
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t id = kNoId;
    };

    void grow()
    {
        const std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(m_slots.size() * 4));
        const std::size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.id == kNoId)
                continue;
            std::size_t j = slot.hash & mask;
            while (m_slots[j].id != kNoId)
                j = (j + 1) & mask;
            m_slots[j] = slot;
        }
    }

    std::vector<const QString*>& m_texts;
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
};

// One key's order of the rows being sorted, laid out side by side: reading the values through the rows
// would jump about memory on every comparison, and texts would be collated again each time.
//
// Mostly as ranks, a number per row that orders the rows alone, in the key's direction, for a radix sort.
// Texts of many distinct values, where ranking them all costs more than the comparisons the tied rows
// need, are compared through each distinct text's collation key instead. Values that cannot be ranked (a
// value of another type than its field's, bytes, a NaN, exact numbers whose range takes all 64 bits) are
// compared through compareValues.
class KeyOrder
{
public:
    // comparisons: about how many a comparison sort of the tied rows would make.
    KeyOrder(const fb::DataSet& ds, const std::vector<int>& rows, FieldSort sort, double comparisons)
        : m_ds(ds), m_rows(rows), m_sort(sort)
    {
        switch (fieldKind(ds.field(sort.field))) {
        case FieldKind::Exact:
            rankNumbers(T::Integer);
            break;
        case FieldKind::Bool:
            rankNumbers(T::Bool);
            break;
        case FieldKind::Float:
            rankReals();
            break;
        case FieldKind::Date:
        case FieldKind::Time:
        case FieldKind::Timestamp:
            rankTimes();
            break;
        case FieldKind::Text:
            readTexts(comparisons);
            break;
        case FieldKind::Bytes:
            break;
        }
        if (m_way == Way::Ranks && !sort.ascending)
            for (std::uint64_t& r : m_rank)
                r = m_top - r;
    }

    bool ranked() const { return m_way == Way::Ranks; }
    const std::vector<std::uint64_t>& ranks() const { return m_rank; }
    std::vector<std::uint64_t> takeRanks() { return std::move(m_rank); }
    std::uint64_t top() const { return m_top; }

    // In the key's direction; rows are places in the rows being sorted.
    int compare(int x, int y) const
    {
        int c = 0;
        switch (m_way) {
        case Way::Ranks:
            return m_rank[x] < m_rank[y] ? -1 : m_rank[y] < m_rank[x] ? 1 : 0;
        case Way::Texts: {
            const std::uint32_t a = m_ids[x], b = m_ids[y];
            if (a == b)
                return 0;
            if (a == kNoId || b == kNoId)
                c = a == kNoId ? -1 : 1;
            else
                c = m_plain ? m_distinct[a]->compare(*m_distinct[b]) : sortKey(a).compare(sortKey(b));
            break;
        }
        case Way::Values:
            c = compareValues(m_ds.rowValue(m_rows[x], m_sort.field), m_ds.rowValue(m_rows[y], m_sort.field));
            break;
        }
        return m_sort.ascending ? c : -c;
    }

private:
    enum class Way
    {
        Ranks,
        Texts,
        Values
    };
    static constexpr std::size_t kAhead = 8;

    const fb::Value& value(std::size_t i) const { return m_ds.rowValue(m_rows[i], m_sort.field); }
    // Rows lie far apart in memory: the values ahead are fetched while this one is read.
    void fetchAhead(std::size_t i) const
    {
        if (i + kAhead < m_rows.size())
            __builtin_prefetch(&value(i + kAhead));
    }

    // Ranks from order-preserving images of the values: the lowest value ranks 1, null 0.
    void rankImages(std::vector<std::uint64_t> images, const std::vector<char>& null)
    {
        std::uint64_t low = UINT64_MAX, high = 0;
        for (std::size_t i = 0; i < images.size(); ++i)
            if (!null[i]) {
                low = std::min(low, images[i]);
                high = std::max(high, images[i]);
            }
        if (low > high) { // nulls only
            low = high = 0;
        } else if (high - low == UINT64_MAX) {
            return;
        }
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i] = null[i] ? 0 : images[i] - low + 1;
        m_rank = std::move(images);
        m_top = high - low + 1;
        m_way = Way::Ranks;
    }

    // Order-preserving images of the values, nulls apart; false when a value cannot be put in one.
    template <typename ImageOf>
    bool readImages(ImageOf imageOf, std::vector<std::uint64_t>& images, std::vector<char>& null) const
    {
        const std::size_t n = m_rows.size();
        images.assign(n, 0);
        null.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            fetchAhead(i);
            const fb::Value& v = value(i);
            if (v.isNull())
                null[i] = 1;
            else if (const std::optional<std::uint64_t> image = imageOf(v))
                images[i] = *image;
            else
                return false;
        }
        return true;
    }

    // Exact numbers at the finest scale among them; booleans false first.
    void rankNumbers(T type)
    {
        std::vector<std::uint64_t> images;
        std::vector<char> null;
        int scale = 1; // none seen yet
        bool mixed = false;
        const auto image = [&](const fb::Value& v) -> std::optional<std::uint64_t> {
            if (v.type() != type)
                return std::nullopt;
            if (type == T::Bool)
                return v.toBool() ? 1 : 0;
            const fb::Value::Scaled s = v.asScaled();
            mixed = mixed || (scale <= 0 && s.scale != scale);
            scale = std::min(scale, s.scale);
            return signedImage(s.digits);
        };
        if (!readImages(image, images, null))
            return;
        if (mixed) {
            // Values put in by hand may come at other scales than the field's.
            for (std::size_t i = 0; i < images.size(); ++i) {
                if (null[i])
                    continue;
                const fb::Value::Scaled s = value(i).asScaled();
                __int128 digits = s.digits;
                for (int k = s.scale; k > scale; --k)
                    digits *= 10;
                if (digits < INT64_MIN || digits > INT64_MAX)
                    return;
                images[i] = signedImage(static_cast<std::int64_t>(digits));
            }
        }
        rankImages(std::move(images), null);
    }

    void rankReals()
    {
        const auto image = [](const fb::Value& v) -> std::optional<std::uint64_t> {
            if (v.type() != T::Double && v.type() != T::Integer)
                return std::nullopt;
            double d = v.toDouble();
            if (std::isnan(d))
                return std::nullopt;
            if (d == 0)
                d = 0; // -0 equals 0
            // IEEE order: negatives with every bit turned, positives with the sign bit set.
            const auto bits = std::bit_cast<std::uint64_t>(d);
            return (bits & kSignBit) ? ~bits : bits | kSignBit;
        };
        std::vector<std::uint64_t> images;
        std::vector<char> null;
        if (readImages(image, images, null))
            rankImages(std::move(images), null);
    }

    // Dates, times and timestamps in milliseconds.
    void rankTimes()
    {
        const auto image = [](const fb::Value& v) -> std::optional<std::uint64_t> {
            constexpr std::int64_t day = 86'400'000;
            switch (v.type()) {
            case T::Date:
                return signedImage(v.toDate().toJulianDay() * day);
            case T::Time:
                return signedImage(v.toTime().msecsSinceStartOfDay());
            case T::Timestamp: {
                const QDateTime t = v.toDateTime();
                return signedImage(t.date().toJulianDay() * day + t.time().msecsSinceStartOfDay());
            }
            default:
                return std::nullopt;
            }
        };
        std::vector<std::uint64_t> images;
        std::vector<char> null;
        if (readImages(image, images, null))
            rankImages(std::move(images), null);
    }

    // Each distinct text once: a month's column holds few (territories, КБК, ОКВЭД), collated once each.
    void readTexts(double comparisons)
    {
        const std::size_t n = m_rows.size();
        m_ids.resize(n);
        // Codes (КБК, ОКТМО) are digits and blanks: their plain order is their collated order.
        const auto isPlain = [](const QString& t) {
            return std::all_of(t.begin(), t.end(),
                               [](QChar c) { return (c >= u'0' && c <= u'9') || c == u' '; });
        };
        TextIds ids(m_distinct);
        bool lookUp = true;
        const std::size_t seed = QHashSeed::globalSeed();
        const QString* previous = nullptr;
        std::uint32_t previousHash = 0, previousId = kNoId;
        for (std::size_t i = 0; i < n; ++i) {
            // Texts lie elsewhere again: those ahead are fetched too, both ends.
            fetchAhead(i + kAhead);
            if (i + kAhead < n)
                if (const QString* ahead = value(i + kAhead).textIf()) {
                    __builtin_prefetch(ahead->constData());
                    __builtin_prefetch(ahead->constData() + ahead->size());
                }
            const fb::Value& v = value(i);
            const QString* s = v.textIf();
            if (!s) {
                if (!v.isNull()) {
                    m_ids = {};
                    m_distinct = {};
                    return;
                }
                m_ids[i] = kNoId;
                continue;
            }
            const auto hash = static_cast<std::uint32_t>(qHash(QStringView(*s), seed));
            // Rows come grouped by their codes: a text is often the row before's.
            if (previous && hash == previousHash && *s == *previous) {
                m_ids[i] = previousId;
                continue;
            }
            // Texts mostly distinct (names, numbers of documents) are not worth looking up: each row keeps
            // its own, and equal ones still compare equal.
            if (lookUp && i >= 4096 && (i & (i - 1)) == 0 && m_distinct.size() * 2 > i)
                lookUp = false;
            const std::size_t known = m_distinct.size();
            if (lookUp) {
                previousId = ids.idOf(*s, hash);
            } else {
                previousId = static_cast<std::uint32_t>(known);
                m_distinct.push_back(s);
            }
            if (m_distinct.size() > known)
                m_plain = m_plain && isPlain(*s);
            m_ids[i] = previousId;
            previous = s;
            previousHash = hash;
        }
        m_way = Way::Texts;
        const double d = static_cast<double>(m_distinct.size());
        if (!m_plain)
            m_sortKeys.resize(m_distinct.size());
        if (d * std::log2(std::max(d, 2.0)) <= comparisons)
            rankTexts();
    }

    const QCollatorSortKey& sortKey(std::uint32_t id) const
    {
        if (!m_sortKeys[id])
            m_sortKeys[id] = textCollator().sortKey(*m_distinct[id]);
        return *m_sortKeys[id];
    }

    void rankTexts()
    {
        std::vector<std::uint32_t> order(m_distinct.size());
        std::iota(order.begin(), order.end(), 0u);
        const auto compareIds = [this](std::uint32_t a, std::uint32_t b) {
            return m_plain ? m_distinct[a]->compare(*m_distinct[b]) : sortKey(a).compare(sortKey(b));
        };
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return compareIds(a, b) < 0; });
        // Texts the collator holds equal share a rank.
        std::vector<std::uint64_t> rankOf(order.size());
        std::uint64_t r = 0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k == 0 || compareIds(order[k - 1], order[k]) != 0)
                ++r;
            rankOf[order[k]] = r;
        }
        m_rank.resize(m_ids.size());
        for (std::size_t i = 0; i < m_ids.size(); ++i)
            m_rank[i] = m_ids[i] == kNoId ? 0 : rankOf[m_ids[i]];
        m_top = r;
        m_way = Way::Ranks;
        m_ids = {};
        m_distinct = {};
        m_sortKeys = {};
    }

    const fb::DataSet& m_ds;
    const std::vector<int>& m_rows;
    FieldSort m_sort;
    Way m_way = Way::Values;
    std::vector<std::uint64_t> m_rank;      // per row; null is the lowest
    std::uint64_t m_top = 0;                // the highest rank
    std::vector<std::uint32_t> m_ids;       // per row, into m_distinct
    std::vector<const QString*> m_distinct; // in the data set's rows
    bool m_plain = true;
    mutable std::vector<std::optional<QCollatorSortKey>> m_sortKeys; // made when first compared
};

// Sorts keys stably, and places in step with them, least significant digit first: as many digits as top
// needs, and a digit every key shares moves nothing.
void radixSort(std::vector<std::uint64_t>& keys, std::uint64_t top, std::vector<int>& places)
{
    constexpr int kDigitBits = 11;
    const int bits = std::bit_width(top);
    if (bits == 0)
        return;
    const int passes = (bits + kDigitBits - 1) / kDigitBits;
    const int width = (bits + passes - 1) / passes;
    const std::size_t buckets = std::size_t(1) << width;
    const std::uint64_t mask = buckets - 1;
    const std::size_t n = places.size();
    // Every pass's counts in one reading.
    std::vector<std::uint32_t> count(buckets * passes);
    for (std::size_t i = 0; i < n; ++i)
        for (int p = 0; p < passes; ++p)
            ++count[p * buckets + ((keys[i] >> (p * width)) & mask)];
    std::vector<std::uint64_t> spareKeys;
    std::vector<int> sparePlaces;
    for (int p = 0; p < passes; ++p) {
        std::uint32_t* c = count.data() + p * buckets;
        if (std::find(c, c + buckets, n) != c + buckets)
            continue;
        std::uint32_t start = 0;
        for (std::size_t b = 0; b < buckets; ++b)
            start += std::exchange(c[b], start);
        spareKeys.resize(n);
        sparePlaces.resize(n);
        const int shift = p * width;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t to = c[(keys[i] >> shift) & mask]++;
            spareKeys[to] = keys[i];
            sparePlaces[to] = places[i];
        }
        keys.swap(spareKeys);
        places.swap(sparePlaces);
    }
}

} // namespace

int compareRows(const fb::DataSet& ds, const std::vector<FieldSort>& keys, int a, int b)
{
    for (const FieldSort& k : keys) {
        const int c = compareValues(ds.rowValue(a, k.field), ds.rowValue(b, k.field));
        if (c != 0)
            return k.ascending ? c : -c;
    }
    return 0;
}

void sortRows(const fb::DataSet& ds, const std::vector<FieldSort>& keys, std::vector<int>& rows)
{
    constexpr std::size_t kShortRun = 48;
    // From the data set's own order, so that equal keys keep it whatever the sort before.
    if (!std::is_sorted(rows.begin(), rows.end())) {
        std::vector<char> shown(static_cast<std::size_t>(*std::max_element(rows.begin(), rows.end())) + 1);
        for (int r : rows)
            shown[r] = 1;
        rows.clear();
        for (std::size_t r = 0; r < shown.size(); ++r)
            if (shown[r])
                rows.push_back(static_cast<int>(r));
    }
    // Each key orders only the rows the keys before it left tied, within their runs of equal rows: a later
    // key seldom decides, and reading all its values would cost more than the rest of the sort.
    std::vector<int> tied(rows.size()); // places in rows, in order
    std::iota(tied.begin(), tied.end(), 0);
    std::vector<std::uint64_t> run(rows.size()); // per tied place: its run, counted from 0
    std::uint64_t runs = 1;
    double comparisons = static_cast<double>(rows.size()) * std::log2(std::max<double>(rows.size(), 2));
    std::vector<std::uint64_t> nextRun, sorted;
    std::vector<int> subset, order;
    for (std::size_t k = 0; k < keys.size() && !tied.empty(); ++k) {
        const std::size_t m = tied.size();
        subset.resize(m);
        for (std::size_t t = 0; t < m; ++t)
            subset[t] = rows[tied[t]];
        KeyOrder key(ds, subset, keys[k], comparisons);
        order.resize(m);
        std::iota(order.begin(), order.end(), 0);
        // Ranked, the rows are sorted by run and rank in one: their keys come out in order, and the runs
        // this key leaves are read off them. Only ranks of a range too wide to share 64 bits with the runs
        // take two sorts.
        const int rankBits = key.ranked() ? std::bit_width(key.top()) : 0;
        const bool together = key.ranked() && std::bit_width(runs - 1) + rankBits <= 64;
        if (together && runs == 1) {
            sorted = key.takeRanks();
            radixSort(sorted, key.top(), order);
        } else if (together) {
            sorted.resize(m);
            for (std::size_t t = 0; t < m; ++t)
                sorted[t] = run[t] << rankBits | key.ranks()[t];
            // The runs lie side by side: each is sorted on its own while it is in the cache, a short one
            // (most are) by insertion.
            for (std::size_t a = 0, b = 0; a < m; a = b) {
                for (b = a + 1; b < m && run[b] == run[a];)
                    ++b;
                if (b - a > kShortRun) {
                    std::vector<std::uint64_t> runKeys(sorted.begin() + a, sorted.begin() + b);
                    std::vector<int> runPlaces(order.begin() + a, order.begin() + b);
                    radixSort(runKeys, key.top(), runPlaces);
                    std::copy(runKeys.begin(), runKeys.end(), sorted.begin() + a);
                    std::copy(runPlaces.begin(), runPlaces.end(), order.begin() + a);
                    continue;
                }
                for (std::size_t i = a + 1; i < b; ++i) {
                    const std::uint64_t moving = sorted[i];
                    const int place = order[i];
                    std::size_t j = i;
                    for (; j > a && sorted[j - 1] > moving; --j) {
                        sorted[j] = sorted[j - 1];
                        order[j] = order[j - 1];
                    }
                    sorted[j] = moving;
                    order[j] = place;
                }
            }
        } else if (key.ranked()) {
            sorted = key.ranks();
            radixSort(sorted, key.top(), order);
            for (std::size_t t = 0; t < m; ++t)
                sorted[t] = run[order[t]];
            radixSort(sorted, runs - 1, order);
        } else {
            for (std::size_t a = 0, b = 0; a < m; a = b) {
                for (b = a + 1; b < m && run[b] == run[a];)
                    ++b;
                std::stable_sort(order.begin() + a, order.begin() + b,
                                 [&key](int x, int y) { return key.compare(x, y) < 0; });
            }
        }
        for (std::size_t t = 0; t < m; ++t)
            rows[tied[t]] = subset[order[t]];
        if (k + 1 == keys.size())
            break;
        // The runs this key leaves; a row alone in its run is in its place for good.
        const auto equal = [&](std::size_t a, std::size_t b) {
            return together ? sorted[a] == sorted[b]
                            : run[order[a]] == run[order[b]] && key.compare(order[a], order[b]) == 0;
        };
        nextRun.clear();
        runs = 0;
        comparisons = 0;
        for (std::size_t a = 0, b = 0; a < m; a = b) {
            for (b = a + 1; b < m && equal(a, b);)
                ++b;
            if (b - a < 2)
                continue;
            comparisons += static_cast<double>(b - a) * std::log2(static_cast<double>(b - a));
            for (std::size_t t = a; t < b; ++t)
                tied[nextRun.size() + t - a] = tied[t];
            nextRun.insert(nextRun.end(), b - a, runs++);
        }
        tied.resize(nextRun.size());
        run.swap(nextRun);
    }
}

} // namespace grid
