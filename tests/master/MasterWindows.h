#pragma once
#include "data/DataSet.h"
#include "master/ui/CataTrees.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

// The tree's node of the name, or nullptr.
inline QTreeWidgetItem* FindNode(TCataTreeBase* tree, const QString& name) {
    for (QTreeWidgetItem* i : tree->AllItems()) {
        if (i->text(0) == name) {
            return i;
        }
    }
    return nullptr;
}

// The field's values in every row of the set, sorted.
inline QStringList Column(TDataSet* set, const QString& field) {
    QStringList out;
    const int col = set->FieldByName(field)->Index();
    for (int r = 0; r < set->RecordCount(); ++r) {
        out << set->ValueAt(r, col).toString();
    }
    out.sort();
    return out;
}

// Shows the window as the active one; false when it does not become active.
inline bool Activate(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}
