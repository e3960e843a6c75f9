#pragma once
// A table by page, keyed on the courseware id and the page id as the bytes
// that arrive. A lookup builds no key text and copies no id (no reference
// count is touched): the bytes are hashed and compared where they are, and
// the table keeps its own copy of the ids of each page it holds.

#include <QByteArray>
#include <QHashFunctions>

#include <cstring>
#include <memory>
#include <unordered_map>

template <typename T> class PageTable {
public:
    // The page's entry, or null when the table has none.
    T *find(const QByteArray &coursewareId, const QByteArray &pageId)
    {
        auto it = m_entries.find(Key::of(coursewareId, pageId));
        return it == m_entries.end() ? nullptr : &it->second->value;
    }
    const T *find(const QByteArray &coursewareId, const QByteArray &pageId) const
    {
        auto it = m_entries.find(Key::of(coursewareId, pageId));
        return it == m_entries.end() ? nullptr : &it->second->value;
    }

    // The page's entry, made (value-initialised) on first use. References
    // stay valid while the table lives.
    T &operator()(const QByteArray &coursewareId, const QByteArray &pageId)
    {
        if (T *found = find(coursewareId, pageId))
            return *found;
        // Deep copies: the key points into the entry's own bytes, which live
        // as long as it, whatever becomes of the caller's arrays.
        auto entry = std::make_unique<Entry>(
            Entry{QByteArray(coursewareId.constData(), coursewareId.size()),
                  QByteArray(pageId.constData(), pageId.size()), T()});
        const Key key = Key::of(entry->coursewareId, entry->pageId);
        return m_entries.emplace(key, std::move(entry)).first->second->value;
    }

private:
    struct Key {
        const char *course;
        size_t courseLen;
        const char *page;
        size_t pageLen;
        static Key of(const QByteArray &c, const QByteArray &p)
        {
            return Key{c.constData(), size_t(c.size()), p.constData(), size_t(p.size())};
        }
        bool operator==(const Key &o) const
        {
            return courseLen == o.courseLen && pageLen == o.pageLen
                && std::memcmp(course, o.course, courseLen) == 0 && std::memcmp(page, o.page, pageLen) == 0;
        }
    };
    // Seeded per process, as Qt's own tables are: the ids come from peers.
    struct Hash {
        uint seed;
        size_t operator()(const Key &k) const
        {
            return qHashBits(k.page, k.pageLen, qHashBits(k.course, k.courseLen, seed));
        }
    };
    struct Entry {
        QByteArray coursewareId;
        QByteArray pageId;
        T value;
    };

    std::unordered_map<Key, std::unique_ptr<Entry>, Hash> m_entries{8, Hash{uint(qGlobalQHashSeed())}};
};
