/*
 * Temporarily makes a path read-only and undoes it when the object goes away. The constructor
 * saves the permissions, clears the write bits and, as root, sets the immutable flag. It then
 * tests whether the path can still be written and, if so, stores the reason in m_why. The
 * destructor undoes these steps in reverse order. QZ_REQUIRE_READ_ONLY skips the current test
 * whenever Why() is non-empty.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

// Makes a file or folder read-only for real while the object lives: the write bits go, and
// as root, whom permission bits do not stop, the immutable flag is set as well (chattr +i).
// Why() says why that was not possible (then the test skips with that reason).
class TReadOnlyPath {
public:
    // The original bits are captured before anything changes, so the destructor restores them
    // exactly.
    explicit TReadOnlyPath(const QString& path)
        : m_path(path), m_permissions(QFile::permissions(path)) {
        QFile::setPermissions(path,
                              m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteGroup |
                                                QFileDevice::WriteOther | QFileDevice::WriteUser));
        // m_immutable is true only when chattr exits with 0, so the destructor clears only a flag
        // this object set.
        if (::geteuid() == 0) {
            m_immutable =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        }
        // Tests the real effect instead of trusting either step.
        if (StillWritable()) {
            m_why = QStringLiteral("%1 stays writable: running as root, which passes permission "
                                   "bits, and chattr +i does not work here")
                        .arg(path);
        }
    }
    // The immutable flag is removed first, because permissions cannot be changed while it is set.
    ~TReadOnlyPath() {
        if (m_immutable) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
        }
        QFile::setPermissions(m_path, m_permissions);
    }
    TReadOnlyPath(const TReadOnlyPath&) = delete;
    TReadOnlyPath& operator=(const TReadOnlyPath&) = delete;

    const QString& Why() const { return m_why; }

private:
    // For a folder, tries to create a uniquely named file with mkstemp, which fills in the XXXXXX
    // in place, and removes it at once. For a file, tries to open it for reading and writing. Any
    // failure counts as not writable, including a path that does not exist.
    bool StillWritable() const {
        if (QFileInfo(m_path).isDir()) {
            QByteArray name =
                QFile::encodeName(QDir(m_path).filePath(QStringLiteral(".probe-XXXXXX")));
            const int fd = ::mkstemp(name.data());
            if (fd < 0) {
                return false;
            }
            ::close(fd);
            ::unlink(name.constData());
            return true;
        }
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
        return true;
    }

    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_immutable = false;
    QString m_why;
};

// The do/while(0) wrapper lets the macro be used as one statement followed by a semicolon.
#define QZ_REQUIRE_READ_ONLY(ro)                                                                   \
    do {                                                                                           \
        if (!(ro).Why().isEmpty())                                                                 \
            QSKIP(qPrintable((ro).Why()));                                                         \
    } while (0)
