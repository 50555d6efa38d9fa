/*
 * Adds the column groups of the money bills' lists to a data set and moves a finder's list by one
 * row. The head group adds Id, Code and BizDate itself and leaves the client pair to AddKeyName.
 * MoveFinderRow serves a finder's prior, next and current row alike.
 */
#include "finance/BillFinder.h"

#include "data/DataSet.h"
#include "data/StampFields.h"

namespace {
using K = TFieldKind;
}

void TFnBillHeadFields::AddFnBillHeadFields(TDataSet& set, const QString& codeCaption,
                                            const QString& clientCaption) {
    IdFld = set.AddField(K::Integer, QStringLiteral("Id"), -1, false, QStringLiteral("Id"));
    CodeFld = set.AddField(K::WideString, QStringLiteral("Code"), 20, true, codeCaption);
    BizDateFld =
        set.AddField(K::DateTime, QStringLiteral("BizDate"), -1, true, QStringLiteral("日期"));
    AddKeyName(set, ClientIdFld, ClientNameFld, QStringLiteral("Client"), 50, clientCaption);
}

void THandmanDeptFields::AddHandmanDeptFields(TDataSet& set) {
    AddKeyName(set, HandmanIdFld, HandmanNameFld, QStringLiteral("Handman"), 30,
               QStringLiteral("经手人"));
    AddKeyName(set, DeptIdFld, DeptNameFld, QStringLiteral("Dept"), 30, QStringLiteral("部门"));
}

bool MoveFinderRow(TDataSet& list, const TField* idField, int step, int& id) {
    if (!list.Active() || list.IsEmpty()) {
        return false;
    }
    // A step of 0 moves nothing, so the same call reads the Id of the current row.
    if (step < 0) {
        list.Prior();
    } else if (step > 0) {
        list.Next();
    }
    id = idField->AsInteger();
    return true;
}
