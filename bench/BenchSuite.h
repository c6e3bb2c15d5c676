#pragma once

// The seeded suites of the report benchmarks by number of assets, shared by every program
// that uses them (same folders). Suites live until releaseSuite() or the end of the
// program; a benchmark holds the reference suite() returns only while it runs.

#include "SeededSuite.h"

#include <data/Prompter.h>

#include <cstdio>
#include <map>
#include <memory>

namespace bench {

class StderrPrompter : public data::Prompter {
public:
    data::Button message(data::MessageKind, const QString& text, data::Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return data::Button::Ok;
    }
    bool input(const QString&, const QString&, QString&, bool) override { return false; }
};

// A suite with the demo company and `assets` assets under $BENSAT_BENCH_DIR/assetsN.
struct Suite : SeededSuite {
    explicit Suite(qint64 assets) : SeededSuite(QStringLiteral("assets"), assets, std::make_unique<StderrPrompter>()) {}
};

inline std::map<qint64, std::unique_ptr<Suite>>& suites()
{
    static std::map<qint64, std::unique_ptr<Suite>> all;
    return all;
}

inline Suite& suite(qint64 assets)
{
    auto& s = suites()[assets];
    if (!s)
        s = std::make_unique<Suite>(assets);
    return *s;
}

// The embedded engine locks a database to one process: a child process can only open it
// once this one has let go.
inline void releaseSuite(qint64 assets)
{
    suites().erase(assets);
}

} // namespace bench
