#include "finance/BillFinder.h"

#include "data/DataSet.h"

bool MoveFinderRow(TDataSet& list, const TField* idField, int step, int& id) {
    if (!list.Active() || list.IsEmpty()) {
        return false;
    }
    if (step < 0) {
        list.Prior();
    } else if (step > 0) {
        list.Next();
    }
    id = idField->AsInteger();
    return true;
}
