/*
 * Adds fields that several record sets share. AddKeyName builds an integer key and a wide-string
 * name from a common stem, either as fields of a TDataSet or as field definitions of a
 * TQzClientDataSet, and passes the created pointers back to the caller. TStampFields adds the
 * bill's maker, making time, checker, checking time and note, and keeps the pointers in its
 * members.
 */
#include "data/StampFields.h"

#include "data/ClientDataSet.h"
#include "data/DataSet.h"

void AddKeyName(TDataSet& set, TField*& key, TField*& name, const QString& stem, int size,
                const QString& caption) {
    // The stem "Customer" gives CustomerId and CustomerName. Only the name takes the given size
    // and caption.
    key = set.AddField(TFieldKind::Integer, stem + QStringLiteral("Id"), -1, false, QString());
    name = set.AddField(TFieldKind::WideString, stem + QStringLiteral("Name"), size, true, caption);
}

void AddKeyNameDefs(TQzClientDataSet& set, TField*& key, TField*& name, const QString& stem,
                    int size, const QString& caption) {
    // The same pair is made as definitions; here the caption comes before the flag and the size
    // comes last.
    key = set.AddFieldDef(TFieldKind::Integer, stem + QStringLiteral("Id"), QString(), false, 0);
    name =
        set.AddFieldDef(TFieldKind::WideString, stem + QStringLiteral("Name"), caption, true, size);
}

void TStampFields::AddStampFields(TDataSet& set, const QString& noteCaption, int nameSize) {
    using K = TFieldKind;
    // Only Billman and Checkman take nameSize. Note is fixed at 50 characters, and the date-times
    // pass -1, as the key in AddKeyName does.
    BillmanFld = set.AddField(K::WideString, QStringLiteral("Billman"), nameSize, true,
                              QStringLiteral("制单人"));
    BillTimeFld =
        set.AddField(K::DateTime, QStringLiteral("BillTime"), -1, true, QStringLiteral("制单时间"));
    CheckmanFld = set.AddField(K::WideString, QStringLiteral("Checkman"), nameSize, true,
                               QStringLiteral("审核人"));
    CheckTimeFld = set.AddField(K::DateTime, QStringLiteral("CheckTime"), -1, true,
                                QStringLiteral("审核时间"));
    NoteFld = set.AddField(K::WideString, QStringLiteral("Note"), 50, true, noteCaption);
}
