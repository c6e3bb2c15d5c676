#pragma once
// Internal to the db library: the only place that includes Firebird's headers.
// Never include this from a public header.

#include "DbError.h"

#include <firebird/Interface.h>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// Turns a status with errors into a DbError.
[[noreturn]] void raise(Firebird::IStatus* status);

// Holds a fresh IStatus for one or more calls; check() throws DbError when the last call failed.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    void check()
    {
        if (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS)
            raise(m_status);
    }
    bool failed() const { return const_cast<Firebird::CheckStatusWrapper&>(m_wrapper).getState() & Firebird::IStatus::STATE_ERRORS; }
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Releases a Firebird interface pointer on scope exit.
template <class T>
struct Releaser {
    void operator()(T* p) const
    {
        if (p)
            p->release();
    }
};

} // namespace db::fb
