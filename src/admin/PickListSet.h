#pragma once
#include "data/RecordSet.h"

// The user's pick lists (table options): texts with one entry per line, addressed by their
// position in key order. 0 "常用计量单位", 1 "特殊字符", 2 "运输商".
class TPickListSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TPickListSet(TDatabase* db = nullptr, QObject* parent = nullptr);

    // Opens "select * from options order by [Key]" when forced or closed; unsaved changes are
    // dropped by a forced open.
    void OpenLists(bool force = false);
    // The number of lists.
    int Count();
    // Makes sure that at least n lists exist (new ones are stored at once, empty).
    void SetCount(int n);
    // The list at the position; empty for a position without a list.
    QString GetList(int position);
    // Changes the list in memory, and in the database as well when saveNow is set.
    void SetList(int position, const QString& text, bool saveNow);
    // Writes every list.
    void SaveLists();

    TField* KeyField() const { return m_key; }
    TField* ListField() const { return m_list; }

private:
    bool GoTo(int position);
    void SaveCurrent();
    TField* m_key;
    TField* m_list;
};

// The process-wide pick lists, created at start-up (nullptr before).
extern TPickListSet* PickLists;
