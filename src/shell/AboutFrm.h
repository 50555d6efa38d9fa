#pragma once
#include "widgets/BaseFrm.h"

class QLabel;
class QPushButton;

// The vendor's addresses (the vendor is not known; placeholders of the example domain).
inline const QString kVendorWebSite = QStringLiteral("https://www.lantuo.example.com/");
inline const QString kVendorSalesMail = QStringLiteral("sales@lantuo.example.com");
inline const QString kVendorSupportMail = QStringLiteral("support@lantuo.example.com");

// "关于...": product, version, code, the program's folder (a click opens it), the database,
// the vendor's site and addresses, and the company information read-only.
class TaboutFrm : public TaFrm {
    Q_OBJECT
public:
    explicit TaboutFrm(QWidget* parent = nullptr);

    QLabel* lblVersion1;
    QLabel* lblPath1;
    QLabel* lblDataSource1;
    QPushButton* btnUserInfo1;
    QPushButton* btnOk1;
};

void ShowAbout(QWidget* owner = nullptr);
