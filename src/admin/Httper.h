#pragma once
#include <QStringList>
#include <QUrl>

// Sends form fields (lines name=value) by HTTP POST; the vendor's answer "ok" means success.
class THttper {
public:
    QUrl Url;
    QStringList Fields;
    int TimeoutMs = 20000;

    // True when the response body is exactly "ok"; response gets the body. A network or HTTP
    // error, a timeout or no address at all fail with an empty response.
    bool Post(QString* response = nullptr);

    // The address of feedback and error reports: key "PostUrl" of section [feedback] in the
    // cfg.ini given; empty when not set.
    static QUrl FeedbackUrl(const QString& configFile);
};
