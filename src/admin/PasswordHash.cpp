/*
 * Makes and checks password hashes in the text form "pbkdf2$iterations$salt$hash". Make draws a
 * random 16-byte salt, derives a 32-byte PBKDF2-SHA256 key and writes both in Base64. Verify
 * parses the stored text and recomputes the key with the stored salt and count. Text that does not
 * parse is compared as plain text. Parse also decides IsHash, so IsHash and Verify always agree on
 * what counts as a hash.
 */
#include "admin/PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// a stored count beyond this is refused rather than computed: it would stall the login
constexpr int kMaxIterations = 10'000'000;

struct TParsed {
    int Iterations = 0;
    QByteArray Salt;
    QByteArray Hash;
};

bool Parse(const QString& stored, TParsed* out) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Exactly four '$'-separated parts are needed, the first being "pbkdf2". Text with any other
    // shape is treated as plain text.
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2")) {
        return false;
    }
    bool ok = false;
    out->Iterations = parts[1].toInt(&ok);
    // A count that is not a number, or lies outside 1 to kMaxIterations, also makes the text count
    // as plain text.
    if (!ok || out->Iterations < 1 || out->Iterations > kMaxIterations) {
        return false;
    }
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    // Strict decoding rejects any invalid Base64 character. The salt must be non-empty, and the
    // hash must be exactly 32 bytes, the size Derive produces.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) {
        return false;
    }
    out->Salt = salt.decoded;
    out->Hash = hash.decoded;
    return true;
}

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The differing bits of every byte pair are collected before deciding, so the time taken
        // does not depend on where the first mismatch lies. Only a length difference returns
        // early.
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

} // namespace

QString TPasswordHash::Make(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(Derive(password, salt, iterations).toBase64()));
}

bool TPasswordHash::IsHash(const QString& stored) {
    TParsed p;
    return Parse(stored, &p);
}

bool TPasswordHash::Verify(const QString& password, const QString& stored, bool* renew) {
    TParsed p;
    bool match = false;
    bool again = false;
    if (Parse(stored, &p)) {
        match = SameBytes(Derive(password, p.Salt, p.Iterations), p.Hash);
        // A hash made with fewer rounds than Iterations matches as before but asks for renewal.
        // For example, a stored count of 10000 is below 60000.
        again = p.Iterations < Iterations;
    } else {
        // plain text kept by an older version: accepted once, then replaced
        match = password == stored;
        // Plain text always asks for renewal, so a successful match replaces it with a hash.
        again = true;
    }
    if (renew) {
        *renew = match && again;
    }
    return match;
}
