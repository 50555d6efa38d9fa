#pragma once
#include "data/RecordSet.h"

#include <QStringList>
#include <QUrl>

// The stored marker of a web link in link.lpFile; stored data relies on it.
inline const QString kWebLinkFile = QStringLiteral("IEXPLORE.EXE");

// What running an entry means on this desktop: an address to open, or a program to start.
struct TLinkLaunch {
    QUrl Url;        // set for web links and documents
    QString Program; // set for programs
    QStringList Arguments;
};

// One entry of the tools menu (table link).
class TLink {
public:
    explicit TLink(TDatabase* db = nullptr) : m_db(db) {}

    int Id = -1; // -1: new
    int GroupId = 0;
    QString Title;
    QString lpFile;
    QString lpParameters;
    QString Note;

    bool IsWebLink() const { return lpFile == kWebLinkFile; }
    // True when exactly one row was found.
    bool LoadLink(int id);
    void InsertLink();
    void UpdateLink();
    void DeleteLink();
    // Web links open their address in the desktop's browser; a program starts with the
    // parameters split as a shell would; anything else opens with its associated program.
    TLinkLaunch Launch() const;

    // The problems of the editor's fields, in the order they are reported (empty: none).
    static QStringList CheckFields(const QString& title, bool webLink, const QString& address,
                                   const QString& file);
    // The text of the box that lists them.
    static QString ProblemsText(const QStringList& problems);

private:
    TDatabase& Db() const;
    TDatabase* m_db;
};

// Every entry, in Id order.
class TLinkSet : public TRecordSet {
    Q_OBJECT
public:
    explicit TLinkSet(TDatabase* db = nullptr, QObject* parent = nullptr);
    void Reload();

    TField* IdFld() const { return m_id; }
    TField* TitleFld() const { return m_title; }
    TField* NoteFld() const { return m_note; }

private:
    TField* m_id;
    TField* m_title;
    TField* m_note;
};
