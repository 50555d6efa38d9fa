/*
 * Runs several database workers on threads at once and collects their errors in a mutex-guarded
 * log. RunWorkstations starts every thread before waiting on any, so the workers overlap, and each
 * worker opens its own TDatabase inside its thread.
 */
#include "ConcurrentWork.h"

#include "core/Errors.h"

#include <QThread>

void TWorkerLog::Add(const QString& error) {
    QMutexLocker l(&m_lock);
    m_errors << error;
}

void TWorkerLog::Step(const std::function<QString()>& step) {
    try {
        const QString error = step();
        if (!error.isEmpty()) {
            Add(error);
        }
    } catch (const EQzError& e) {
        // Exceptions of any other type are not caught here and leave Step.
        Add(e.Message());
    }
}

QStringList TWorkerLog::Errors() const {
    QMutexLocker l(&m_lock);
    return m_errors;
}

bool RunWorkstations(const QString& connectionString, int count, int waitMs, TWorkerLog& log,
                     const std::function<void(TDatabase&, TOperator&, int)>& work) {
    auto run = [&](int worker) {
        TDatabase db;
        QString err;
        if (!db.TryConnect(connectionString, &err)) {
            log.Add(err);
            return;
        }
        TOperator op;
        op.LoginId = QStringLiteral("op%1").arg(worker);
        work(db, op, worker);
    };
    QList<QThread*> threads;
    for (int w = 1; w <= count; ++w) {
        threads << QThread::create(run, w);
    }
    for (QThread* t : threads) {
        t->start();
    }
    for (QThread* t : threads) {
        // a worker still running keeps its thread
        if (!t->wait(waitMs)) {
            // Stops at the first thread that outlasts waitMs, so that thread and all later ones
            // are left undeleted.
            return false;
        }
        delete t;
    }
    return true;
}
