#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class TDataSet;

// What the list windows and the generic picker drive, whatever the master table: add, edit,
// delete, reload, print, quick search, pick and import. The list is owned by its window or
// lookup operation, never by the interface.
class IViewList {
public:
    virtual ~IViewList() = default;
    virtual void AddItem() = 0;
    virtual void EditItem() = 0;
    virtual void DeleteItem() = 0;
    virtual void OpenItems() = 0;
    virtual void PrintItems() = 0;
    virtual void FilterItems(const QString& text) = 0;
    virtual bool PickItem() = 0;
    virtual bool ImportItems() = 0;

    // The rows the windows show.
    virtual TDataSet* ListDataSet() = 0;
    // The window the editors are opened over.
    void SetOwnerWidget(QWidget* owner) { m_owner = owner; }
    QWidget* OwnerWidget() const { return m_owner; }

private:
    QPointer<QWidget> m_owner;
};
