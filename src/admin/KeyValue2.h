#pragma once
#include "data/RecordSet.h"

// The numbered settings of the installation (table keyvalue), kept in memory once read.
// A setting that does not exist yet is created (all values Null) the first time it is read.
class TKeyValue2 : public TRecordSet {
    Q_OBJECT
public:
    explicit TKeyValue2(TDatabase* db = nullptr, QObject* parent = nullptr);

    int GetInt(int key);
    QString GetStr(int key);
    bool GetBool(int key);
    double GetFloat(int key);
    // Each write stores all four value columns: the value in its own, and empty text, 0, 0 and
    // true in the others (SetBool: empty text, 0 and 0). Errors are raised.
    void SetInt(int key, int value);
    void SetStr(int key, const QString& value);
    void SetBool(int key, bool value);
    // Whether the setting's row exists (without creating it).
    bool Exists(int key);

    // Settings 0, 1, 2.
    bool FeedbackPrompt() { return GetBool(0); }
    void SetFeedbackPrompt(bool on) { SetBool(0, on); }
    bool DailyTipPrompt() { return GetBool(1); }
    void SetDailyTipPrompt(bool on) { SetBool(1, on); }
    bool GetStartPrompt() { return GetBool(2); }
    void SetGetStartPrompt(bool on) { SetBool(2, on); }

private:
    void OpenIfClosed();
    // Moves to the setting's row, creating it when missing.
    void Find(int key);
    void Write(int key, const QString& vstr, int vint, double vfloat, bool vbool);

    TField* m_keyId;
    TField* m_vint;
    TField* m_vstr;
    TField* m_vfloat;
    TField* m_vbool;
};

// The process-wide settings, created at start-up (nullptr before).
extern TKeyValue2* KeyValue2;
