#pragma once
#include <QString>

// Operator passwords as stored in operator.Password: "pbkdf2$<iterations>$<salt>$<hash>",
// PBKDF2-SHA256 with a random salt per password (salt and hash in Base64). The iteration
// count travels with each hash, so a later version can raise it; hashes with fewer rounds
// than Iterations are replaced at the next login. Text that is no such hash is a password
// stored in plain text by an older version.
class TPasswordHash {
public:
    static constexpr int Iterations = 60000;
    // The widest stored form, for the column.
    static constexpr int StoredWidth = 128;

    static QString Make(const QString& password, int iterations = Iterations);
    // Whether password matches stored (a hash, or legacy plain text). *renew tells a match
    // that should be stored again as a fresh hash (plain text, or fewer rounds).
    static bool Verify(const QString& password, const QString& stored, bool* renew = nullptr);
    static bool IsHash(const QString& stored);
};
