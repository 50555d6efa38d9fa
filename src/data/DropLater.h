#pragma once
#include <QVariant>
#include <QVector>

// Frees rows of a set on a thread of its own when they are many: a year of lines is millions of
// values, and freeing them one by one would hold up the window (or a cancelled query) for a
// noticeable time. Small sets go at once.
void DropRowsLater(QVector<QVector<QVariant>>&& rows);
