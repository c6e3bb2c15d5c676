/*
 * Reads Firebird error codes out of a kept status vector. code() takes the first nonzero
 * error-code argument, codes() collects all of them in order, and hasCode() searches that list.
 */
#include "DbError.h"

#include <algorithm>

namespace db {

namespace {
constexpr int kArgGds = 1;
}

UsageError::UsageError(const QString& message) : std::runtime_error(message.toStdString()) {}

DbError::DbError(std::vector<Arg> status, const QString& message)
    : std::runtime_error(message.toStdString()), m_status(std::move(status)), m_message(message) {}

long long DbError::code() const
{
    // Code arguments equal to zero are skipped, so a vector holding only zeros gives 0, the same
    // as an empty one.
    for (const Arg& a : m_status)
        if (a.type == kArgGds && a.number != 0)
            return a.number;
    return 0;
}

std::vector<long long> DbError::codes() const
{
    std::vector<long long> out;
    for (const Arg& a : m_status)
        if (a.type == kArgGds && a.number != 0)
            out.push_back(a.number);
    return out;
}

bool DbError::hasCode(long long c) const
{
    const auto all = codes();
    return std::find(all.begin(), all.end(), c) != all.end();
}

} // namespace db
