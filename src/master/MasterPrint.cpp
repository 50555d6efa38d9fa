/*
 * Forwards list printing to the report engine, swapping argument order.
 */
#include "master/MasterPrint.h"

#include "reports/Rep.h"

void PrintDataSets(int group, const QList<TDataSet*>& dataSets, QWidget* owner) {
    TProjRep::PrintDataSets(dataSets, group, owner);
}
