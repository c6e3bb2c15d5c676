#pragma once

#include <QDateTime>

namespace data {

// The workstation's clock, injectable so tests can fix "today".
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }

    // The clock in use (the system clock unless a test put another).
    static const Clock& current();
    static void set(const Clock* clock); // nullptr restores the system clock
};

class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime& at) { m_at = at; }

private:
    QDateTime m_at;
};

} // namespace data
