#pragma once
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TQueryRunner;

// The window side of a query runner (data/QueryRunner.h): while the work runs on the runner's
// thread, the status label shows the rows read and the time so far, the cancel button shows
// and the busy handler disables what must not touch the results meanwhile. The window lets its
// grid go of the sets the work fills, and binds it again afterwards.
class TQueryRun : public QObject {
public:
    // time and bar may be null; cancel is shown only while work runs when hideCancel is set.
    TQueryRun(QWidget* window, QLabel* status, QLabel* time, QProgressBar* bar, QPushButton* cancel,
              bool hideCancel);

    std::function<void(bool running)> OnBusy;

    // True when the work completed, false when it was cancelled; errors of the work are
    // raised here, after `after` ran (given whether the work completed). Not re-entrant: false
    // at once while work runs.
    bool Run(const std::function<void()>& work,
             const std::function<void(bool completed)>& after = {});
    bool Running() const;
    void Cancel();
    TQueryRunner* Runner() const { return m_runner; }
    qint64 ElapsedMs() const;

    // The progress handler's figures, from any thread (the query's own ends when cancelled).
    void SetProgress(int count, int position);
    void SetHint(const QString& hint);

private:
    void ShowStatus();
    QWidget* m_window;
    QLabel* m_statusLabel;
    QLabel* m_timeLabel;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_hideCancel;
    TQueryRunner* m_runner = nullptr;
    QTimer m_status;
    std::atomic<int> m_count{0};
    std::atomic<int> m_position{0};
    QMutex m_hintLock;
    QString m_hint;
};
