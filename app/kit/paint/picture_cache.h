#pragma once
// Pictures the kit draws once and copies from then on (rounded shapes, blurred
// shadows, text glows), kept by what they look like. Two things bound them:
// - a budget of bytes per cache: past it the pictures drawn least recently go
//   first, so what the shown screen keeps drawing (rows scrolling, glows
//   animating) stays;
// - the shown screen: when it changes (a page closes, a tab or a covered page
//   hides), the pictures that the screen shown after it has not drawn within
//   a moment are dropped, so closed and hidden pages keep nothing here.
#include <QHash>
#include <QPixmap>
#include <QString>
#include <list>
#include <vector>

// The bytes of a picture's pixels.
qint64 pictureBytes(const QPixmap& picture);

class PictureCacheBase
{
public:
    PictureCacheBase(QString name, qint64 budgetBytes);
    virtual ~PictureCacheBase();
    PictureCacheBase(const PictureCacheBase&) = delete;
    PictureCacheBase& operator=(const PictureCacheBase&) = delete;

    const QString& name() const { return m_name; }
    qint64 budget() const { return m_budget; }
    qint64 bytes() const { return m_bytes; }
    virtual int count() const = 0;

    // Every picture cache of the process.
    static const std::vector<PictureCacheBase*>& all();
    // The shown screen changed: pictures drawn from now on are the ones it uses.
    static void beginShownScreen();
    // Drops, in every cache, the pictures not drawn since beginShownScreen().
    static void dropUndrawn();

protected:
    virtual void dropDrawnBefore(quint64 screen) = 0;
    static quint64 currentScreen() { return s_screen; }

    qint64 m_bytes = 0;

private:
    QString m_name;
    qint64 m_budget;
    static inline quint64 s_screen = 1;
};

template <typename Key>
class PictureCache : public PictureCacheBase
{
public:
    PictureCache(const QString& name, qint64 budgetBytes) : PictureCacheBase(name, budgetBytes) {}
    ~PictureCache() override = default;

    // The picture kept for `key`, now the most recently drawn; null when none is.
    const QPixmap* find(const Key& key)
    {
        const auto at = m_index.constFind(key);
        if (at == m_index.cend())
            return nullptr;
        m_order.splice(m_order.begin(), m_order, *at);
        m_order.front().screen = currentScreen();
        return &m_order.front().picture;
    }
    // Keeps `picture` for `key` (in place of any before) and returns the kept
    // picture, valid until the next insert; null when it alone is larger
    // than the budget.
    const QPixmap* insert(const Key& key, QPixmap picture)
    {
        remove(key);
        const qint64 cost = pictureBytes(picture);
        if (cost > budget())
            return nullptr;
        m_order.push_front(Entry{key, std::move(picture), cost, currentScreen()});
        m_index.insert(key, m_order.begin());
        m_bytes += cost;
        while (m_bytes > budget())
            erase(std::prev(m_order.end()));
        return &m_order.front().picture;
    }
    void remove(const Key& key)
    {
        const auto at = m_index.constFind(key);
        if (at != m_index.cend())
            erase(*at);
    }
    void clear()
    {
        m_order.clear();
        m_index.clear();
        m_bytes = 0;
    }
    bool contains(const Key& key) const { return m_index.contains(key); }
    int count() const override { return int(m_order.size()); }

protected:
    void dropDrawnBefore(quint64 screen) override
    {
        for (auto it = m_order.begin(); it != m_order.end();)
            it = it->screen < screen ? erase(it) : std::next(it);
    }

private:
    struct Entry
    {
        Key key;
        QPixmap picture;
        qint64 bytes = 0;
        quint64 screen = 0; // the shown screen it was last drawn for
    };
    using Iterator = typename std::list<Entry>::iterator;

    Iterator erase(Iterator it)
    {
        m_bytes -= it->bytes;
        m_index.remove(it->key);
        return m_order.erase(it);
    }

    std::list<Entry> m_order; // the most recently drawn first
    QHash<Key, Iterator> m_index;
};

// Once the screen shown after a change has drawn (a moment later), drops the
// pictures it did not draw and hands the freed memory back to the system.
void dropUndrawnPicturesSoon();

// What every picture cache holds, one "name: N KiB in M" a cache.
QString keptPicturesReport();
