#include "platform/gdi/fontresolver.h"

#include <QFontDatabase>
#include <QHash>

#include <algorithm>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace gdifont {

QString familyFor(const QString& face)
{
    // Arial and Times New Roman to the fonts of the same metrics where they are installed,
    // so that texts fit the column widths laid out for them; serif faces to a serif font; the
    // Chinese system faces to the CJK fonts.
    static const bool liberation = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    if (liberation && face.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (liberation && face.compare(QStringLiteral("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    static const std::pair<const char16_t*, const char16_t*> table[] = {
        {u"Times New Roman", u"DejaVu Serif"},
        {u"Arial", u"DejaVu Sans"},
        {u"System", u"DejaVu Sans"},
        {u"MS Sans Serif", u"DejaVu Sans"},
        {u"宋体", u"Noto Serif CJK SC"},
        {u"新宋体", u"Noto Serif CJK SC"},
        {u"SimSun", u"Noto Serif CJK SC"},
        {u"黑体", u"Noto Sans CJK SC"},
        {u"SimHei", u"Noto Sans CJK SC"},
        {u"楷体", u"Noto Serif CJK SC"},
        {u"微软雅黑", u"Noto Sans CJK SC"},
    };
    for (const auto& [from, to] : table) {
        if (face.compare(QString::fromUtf16(from), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(to);
    }
    return face;
}

namespace {

struct Entry {
    QFont font;
    QFontMetrics metrics;
    std::mutex advanceLock;
    QHash<QString, int> advances;  // measured texts; a chart measures the same labels at every paint
    explicit Entry(const QFont& f) : font(f), metrics(f) {}
};

// Enough for the labels of every chart and table; beyond it the cache starts again.
constexpr qsizetype kMaxCachedAdvances = 4096;

using Key = std::tuple<QString, int, int, bool, bool, bool>;

QFont makeFont(const CFont& desc, int pixelSize)
{
    QFont f(familyFor(desc.face));
    f.setPixelSize(std::max(1, pixelSize));
    f.setWeight(QFont::Weight(std::clamp(desc.weight, 1, 1000)));
    f.setItalic(desc.italic);
    f.setUnderline(desc.underline);
    f.setStrikeOut(desc.strikeOut);
    f.setStyleStrategy(QFont::PreferDefault);
    f.setKerning(false);
    return f;
}

Entry& sharedEntryFor(const Key& key, const CFont& desc);

// Entries live as long as the program, so each thread keeps the last one it asked for and
// meets a run of texts in one font without the shared lock.
Entry& entryFor(const CFont& desc)
{
    thread_local Key lastKey;
    thread_local Entry* last = nullptr;
    Key key{desc.face, desc.height, desc.weight, desc.italic, desc.underline, desc.strikeOut};
    if (last == nullptr || key != lastKey) {
        last = &sharedEntryFor(key, desc);
        lastKey = std::move(key);
    }
    return *last;
}

Entry& sharedEntryFor(const Key& key, const CFont& desc)
{
    static std::mutex lock;
    static std::map<Key, std::unique_ptr<Entry>> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;

    QFont font;
    if (desc.height < 0) {
        font = makeFont(desc, -desc.height);  // the character height is Qt's pixel size
    } else {
        const int cell = desc.height == 0 ? 16 : desc.height;
        int size = cell;
        font = makeFont(desc, size);
        while (size > 1 && QFontMetrics(font).height() > cell) {
            --size;
            font = makeFont(desc, size);
        }
    }
    auto [pos, inserted] = cache.emplace(key, std::make_unique<Entry>(font));
    (void)inserted;
    return *pos->second;
}

} // namespace

const QFont& resolve(const CFont& font) { return entryFor(font).font; }
const QFontMetrics& metrics(const CFont& font) { return entryFor(font).metrics; }

int advance(const CFont& font, const QString& text)
{
    Entry& entry = entryFor(font);
    std::lock_guard guard(entry.advanceLock);
    if (const auto it = entry.advances.constFind(text); it != entry.advances.constEnd()) return *it;
    if (entry.advances.size() >= kMaxCachedAdvances) entry.advances.clear();
    const int width = entry.metrics.horizontalAdvance(text);
    entry.advances.insert(text, width);
    return width;
}

} // namespace gdifont
