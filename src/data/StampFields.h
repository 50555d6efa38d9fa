#pragma once
#include <QString>

class TDataSet;
class TField;
class TQzClientDataSet;

// A hidden key column and the name shown beside it, stem + "Id" and stem + "Name" (HouseId,
// HouseName 部门), the name size wide: as a list reads them, and as a computed table declares
// them.
void AddKeyName(TDataSet& set, TField*& key, TField*& name, const QString& stem, int size,
                const QString& caption);
void AddKeyNameDefs(TQzClientDataSet& set, TField*& key, TField*& name, const QString& stem,
                    int size, const QString& caption);

// The maker's and checker's columns of a bill list and the bill's note, in this order:
// Billman 制单人, BillTime 制单时间, Checkman 审核人, CheckTime 审核时间, Note (50). A list
// inherits it beside its data set and adds them where they stand among its columns.
struct TStampFields {
    TField* BillmanFld = nullptr;
    TField* BillTimeFld = nullptr;
    TField* CheckmanFld = nullptr;
    TField* CheckTimeFld = nullptr;
    TField* NoteFld = nullptr;

    // nameSize: the width of the two name columns (-1: the default).
    void AddStampFields(TDataSet& set, const QString& noteCaption, int nameSize = -1);
};
