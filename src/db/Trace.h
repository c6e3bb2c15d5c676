#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {

enum class TraceKind { Connect, Prepare, Execute, Error, Transaction, Blob };

// One traced event of a connection: a statement prepared or run (with its parameters and
// how long it took), an error, a transaction boundary.
struct TraceEvent {
    TraceKind kind = TraceKind::Execute;
    QString text;       // statement text, or what happened
    QStringList params; // "NAME = value" of a statement's parameters
    qint64 micros = 0;  // duration of an execution
};

using TraceSink = std::function<void(const TraceEvent&)>;

} // namespace db
