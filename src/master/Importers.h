#pragma once
#include "grid/ImportMap.h"
#include "master/MasterSet.h"

#include <QHash>
#include <memory>
#include <optional>

class QWidget;
class TWareSet;
class TClientSet;
class TEmployeeSet;

// Loads goods, clients or employees from a worksheet: tells the import wizard which fields can
// be filled, takes the values cell by cell into its own set (opened without rows), and saves
// the collected rows in one transaction: all of them or none.
class TMasterImporter {
public:
    virtual ~TMasterImporter();

    TMasterSet* ImportSet() const { return m_set.get(); }
    // The fields a worksheet column can be mapped to, in the wizard's order.
    virtual QList<TField*> GetImportFields() const = 0;
    // The value converted to the field's kind; raises EQzError when it cannot be.
    virtual void SetFieldValue(TField* field, const QVariant& value);
    // Saves every collected row with a new Id in one transaction; false (nothing saved) when a
    // save is refused; errors roll back and propagate.
    virtual bool Commit();
    TImportHandlers Handlers();

    // The sample workbook beside the program, e.g. ware.xlsx.
    QString SamplePath() const;
    int LayoutKey() const { return m_layoutKey; }
    // The kind under which the chosen column mappings are remembered.
    QString ImportKind() const;
    // Drops the collected rows.
    void Reset();

    // The whole import without windows: the sheet (by name; the first when empty), columns
    // mapped by title as the wizard presets them, collected and committed. Returns the
    // number of rows saved. Raises EImportCell for a bad cell and EQzError for the rest;
    // nothing is saved then.
    int ImportFile(const QString& path, const QString& sheetName = QString());

protected:
    TMasterImporter(std::unique_ptr<TMasterSet> set, const QString& sampleFile, int layoutKey);
    // Saves the current row of the set as a new row.
    virtual bool SaveCurrent() = 0;
    virtual void OpenEmpty() = 0;
    QList<TField*> Fields(const QStringList& names) const;

    std::unique_ptr<TMasterSet> m_set;

private:
    QString m_sampleFile;
    int m_layoutKey;
};

// Goods, from the goods list (right 14).
class TWareImporter : public TMasterImporter {
public:
    TWareImporter();
    QList<TField*> GetImportFields() const override;

protected:
    bool SaveCurrent() override;
    void OpenEmpty() override;
};

// Clients, from the client list's ImportItems (right 10).
class TClientImporter : public TMasterImporter {
public:
    TClientImporter();
    QList<TField*> GetImportFields() const override;

protected:
    bool SaveCurrent() override;
    void OpenEmpty() override;
};

// Clients, from the client list window's "导入": also tax number, legal person and the
// district, given by its code or its name (an unknown one leaves the client without).
class TImporter : public TClientImporter {
public:
    TImporter();
    QList<TField*> GetImportFields() const override;

protected:
    bool SaveCurrent() override;

private:
    std::optional<int> DistrictOf(const QString& codeOrName);
    QHash<QString, std::optional<int>> m_districts;
};

// Employees, from the information list (right 11).
class TEmployeeImporter : public TMasterImporter {
public:
    TEmployeeImporter();
    QList<TField*> GetImportFields() const override;

protected:
    bool SaveCurrent() override;
    void OpenEmpty() override;
};
