#pragma once
#include "admin/Operator.h"
#include "data/Database.h"

#include <QMutex>
#include <QStringList>
#include <functional>

// What workers running at the same moment report, from any thread.
class TWorkerLog {
public:
    void Add(const QString& error);
    // Runs one step: a non-empty answer or a thrown EQzError's message is logged.
    void Step(const std::function<QString()>& step);
    QStringList Errors() const;

private:
    mutable QMutex m_lock;
    QStringList m_errors;
};

// Workstations 1..count at once, each a thread with a session of its own on the database and
// the operator op<n>, running work(session, operator, n); a session that does not connect is
// logged and does no work. False when a worker has not ended after waitMs.
bool RunWorkstations(const QString& connectionString, int count, int waitMs, TWorkerLog& log,
                     const std::function<void(TDatabase&, TOperator&, int)>& work);
