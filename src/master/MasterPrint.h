#pragma once
#include <QList>

class QWidget;
class TDataSet;

// Prints the rows of a list ("d0", "d1", ...) through the report templates of its report
// group: the print window of the report engine, which checks the print right itself.
void PrintDataSets(int group, const QList<TDataSet*>& dataSets, QWidget* owner = nullptr);
