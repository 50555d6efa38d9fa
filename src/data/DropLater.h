#pragma once
#include <QVariant>
#include <QVector>

// Frees rows of a set on a thread of its own when they are many: a year of lines is millions of
// values, and freeing them one by one would hold up the window (or a cancelled query) for a
// noticeable time. Small sets go at once.
void DropRowsLater(QVector<QVector<QVariant>>&& rows);

// Held while rows are read: the freeing waits for it. Freeing on the other thread takes the same
// allocator locks the reading takes for each of its values; side by side, a fifth of a month's
// reading went to waiting on those locks.
class TReadingRows {
public:
    TReadingRows();
    ~TReadingRows();
    TReadingRows(const TReadingRows&) = delete;
    TReadingRows& operator=(const TReadingRows&) = delete;
};

// Returns once every row given up so far is freed (a benchmark's runs then do not pay for the
// freeing of the ones before them).
void WaitRowsDropped();
