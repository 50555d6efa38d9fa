#pragma once
#include "master/MasterRecs.h"
#include "master/MasterSet.h"

// Clients, with their district's code and name joined in.
class TClientSet : public TMasterSet {
    Q_OBJECT
public:
    explicit TClientSet(TDatabase* db, QObject* parent = nullptr);
    explicit TClientSet(QObject* parent = nullptr)
        : TClientSet(static_cast<TDatabase*>(nullptr), parent) {}

    void OpenAll();
    bool OpenById(int id);
    void GetRec(RClient& r) const;
    RClient Rec() const {
        RClient r;
        GetRec(r);
        return r;
    }
    void SetRec(const RClient& r);
    // DistrictId receives r.DistId unchanged (0 or -1 included).
    static bool SaveRec(RClient& r);
    static bool DeleteRec(int id);
    static bool FindById(int id, RClient& r);
    // The smallest client Id; false when there is no client.
    static bool GetFirstClientId(int& id);

    // Client-side filter over Name, Tel, LookId, TaxId, BankId, Linkman and Fax.
    void QuickSearch(const QString& text);
    // "sys-all" / empty: all; "sys-nulled": without district; "sys-classed": with one; any
    // other value: the district code and its descendants.
    void DistFilter(const QString& code);

    TField* IdFld() const { return m_id; }
    TField* NameFld() const { return m_name; }
    TField* LookIdFld() const { return m_lookId; }
    TField* TaxIdFld() const { return m_taxId; }
    TField* LawManFld() const { return m_lawman; }
    TField* BankFld() const { return m_bank; }
    TField* BankIdFld() const { return m_bankId; }
    TField* LinkmanFld() const { return m_linkman; }
    TField* TelFld() const { return m_tel; }
    TField* FaxFld() const { return m_fax; }
    TField* AddrFld() const { return m_addr; }
    TField* ZipFld() const { return m_zip; }
    TField* UrlFld() const { return m_url; }
    TField* EmailFld() const { return m_email; }
    TField* NoteFld() const { return m_note; }
    TField* DistIdFld() const { return m_distId; }
    TField* DistCodeFld() const { return m_distCode; }
    TField* DistNameFld() const { return m_distName; }

private:
    TField* m_id;
    TField* m_lookId;
    TField* m_name;
    TField* m_linkman;
    TField* m_tel;
    TField* m_fax;
    TField* m_addr;
    TField* m_zip;
    TField* m_url;
    TField* m_email;
    TField* m_lawman;
    TField* m_taxId;
    TField* m_bank;
    TField* m_bankId;
    TField* m_note;
    TField* m_distId;
    TField* m_distCode;
    TField* m_distName;
};
