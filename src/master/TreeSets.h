#pragma once
#include "master/MasterRecs.h"
#include "master/MasterSet.h"

// A category or district tree as stored: one row per node, ordered by SlfId (depth first).
// The whole tree is saved at once by SaveTree.
class TTreeSet : public TQuerySet {
    Q_OBJECT
public:
    // table: "wareclass" or "districts"; the rows of linkTable.linkColumn point at the nodes.
    TTreeSet(const QString& table, const QString& linkTable, const QString& linkColumn,
             QObject* parent = nullptr);

    void OpenAll();
    void GetNode(RTreeRec& r) const;

    TField* IdFld() const { return m_id; }
    TField* CodeFld() const { return m_code; }
    TField* NameFld() const { return m_name; }
    TField* NoteFld() const { return m_note; }
    TField* PathFld() const { return m_path; }
    TField* SlfIdFld() const { return m_slfId; }
    TField* PrtIdFld() const { return m_prtId; }

protected:
    // Deletes the stored nodes missing from items (their goods or clients lose the link),
    // rewrites the others and inserts the new ones (Id <= 0), in one transaction; new Ids are
    // written back into items. Raises "保存失败, 没有返回成功值." when a statement touched no
    // row; every error rolls back.
    static bool SaveNodes(const QString& table, const QString& linkTable, const QString& linkColumn,
                          QVector<RTreeRec*> items);
    // SaveNodes over a copy of the items: their new Ids reach items only once it committed.
    template <class TRecs>
    static bool SaveCopy(const QString& table, const QString& linkTable, const QString& linkColumn,
                         TRecs& items) {
        TRecs copy = items;
        QVector<RTreeRec*> nodes;
        for (auto& r : copy) {
            nodes << &r;
        }
        const bool ok = SaveNodes(table, linkTable, linkColumn, nodes);
        items = copy;
        return ok;
    }

private:
    QString m_table;
    TField* m_id;
    TField* m_code;
    TField* m_name;
    TField* m_note;
    TField* m_path;
    TField* m_slfId;
    TField* m_prtId;
};

class TWareCataSet : public TTreeSet {
    Q_OBJECT
public:
    explicit TWareCataSet(QObject* parent = nullptr);
    void GetRec(RWareCata& r) const { GetNode(r); }
    static bool SaveTree(RWareCatas& items);
};

class TDistrictSet : public TTreeSet {
    Q_OBJECT
public:
    explicit TDistrictSet(QObject* parent = nullptr);
    void GetRec(RDistrict& r) const { GetNode(r); }
    static bool SaveTree(RDistricts& items);
};
