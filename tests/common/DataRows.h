#pragma once
#include <QTest>

#include <array>

// A _data() table in few lines: AddColumns<QString, int>({"name", "count"}) declares the
// columns, AddRow("tag", "text", 3) adds a row, one line a row (a value a column, in order).
template <class... T> void AddColumns(const std::array<const char*, sizeof...(T)>& names) {
    int i = 0;
    (QTest::addColumn<T>(names[i++]), ...);
}

template <class... V> void AddRow(const char* tag, V... values) {
    (QTest::newRow(tag) << ... << values);
}
