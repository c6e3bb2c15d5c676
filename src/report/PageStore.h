#pragma once

#include "PageModel.h"

#include <QTemporaryFile>
#include <list>
#include <memory>
#include <utility>

namespace report {

// Encodes a page into the store's compact binary form and back (exposed for tests).
QByteArray encodePage(const Page& page);
Page decodePage(const QByteArray& bytes);

// A page sink for long documents: memory keeps a few decoded pages and, for every other
// page, only its place in a temporary file it was encoded into when it left that cache, so
// a million-row preview costs no more memory than a short one. The file is made when the
// first page leaves the cache and lives as long as the store; begin() starts a new
// document and drops the previous one. Not thread-safe.
class PageStore : public PageSink {
public:
    static constexpr int kCachedPages = 8;

    PageStore();
    ~PageStore() override;
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    void begin(const PageSetup& setup) override;
    void addPage(Page&& page) override;
    void finish() override { m_finished = true; }

    const PageSetup& setup() const { return m_setup; }
    int pageCount() const { return static_cast<int>(m_index.size()); }
    bool finished() const { return m_finished; }
    // Page i (0-based), decoded or from the cache. The caller may keep the page as long as
    // it likes; the store itself holds at most kCachedPages of them. Throws when the
    // temporary file cannot be read back, or written for the page that leaves the cache.
    std::shared_ptr<const Page> page(int i);

    // Memory held per page for the index, and pages held decoded (for tests and benchmarks).
    size_t indexBytes() const { return m_index.capacity() * sizeof(Entry); }
    int cachedPages() const { return static_cast<int>(m_cache.size()); }

private:
    struct Entry {
        qint64 offset;
        quint32 length;
    };

    static constexpr qint64 kNotWritten = -1; // the page is only in the cache

    // Throw when the temporary file cannot be made or written.
    void remember(int i, std::shared_ptr<const Page> page);
    void write(int i, const Page& page);

    PageSetup m_setup;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
    std::vector<Entry> m_index;
    std::list<std::pair<int, std::shared_ptr<const Page>>> m_cache; // most recent first
    bool m_finished = false;
};

} // namespace report
