/*
 * Sends a form-encoded POST and waits for it synchronously. Post builds the body from Fields and
 * runs a local event loop until the reply finishes or a guard timer aborts it. Only a body of
 * exactly "ok" counts as success. FeedbackUrl reads the target address from an INI file.
 */
#include "admin/Httper.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

bool THttper::Post(QString* response) {
    if (response) {
        response->clear();
    }
    if (!Url.isValid() || Url.isEmpty()) {
        return false;
    }
    QByteArray body;
    for (const QString& field : Fields) {
        // Only the first '=' splits a field, so "a=b=c" is sent as a=b%3Dc; a field with no '='
        // becomes a name with an empty value.
        const qsizetype eq = field.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? field : field.left(eq);
        const QString value = eq < 0 ? QString() : field.mid(eq + 1);
        if (!body.isEmpty()) {
            body += '&';
        }
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(Url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded; charset=UTF-8"));
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = manager.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
    // The guard fires one second after the transfer timeout and aborts any reply still running;
    // abort emits finished, which ends the loop.
    guard.start(TimeoutMs + 1000);
    if (!reply->isFinished()) {
        // User input is held back while waiting, so the window cannot be used during the request.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString text = failed ? QString() : QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    if (response) {
        *response = text;
    }
    return !failed && text == QLatin1String("ok");
}

QUrl THttper::FeedbackUrl(const QString& configFile) {
    QSettings ini(configFile, QSettings::IniFormat);
    const QString url = ini.value(QStringLiteral("feedback/PostUrl")).toString().trimmed();
    return url.isEmpty() ? QUrl() : QUrl(url);
}
