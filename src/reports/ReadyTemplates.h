#pragma once
#include "reports/ReportTemplate.h"

#include <QList>
#include <QString>
#include <functional>

class TDatabase;

// The templates a new database comes with: one for every report group the program prints,
// named after the document or list.
struct TReadyTemplate {
    int GroupId = 0;
    QString Title;
    std::function<TRptTemplate()> Build;
};

const QList<TReadyTemplate>& ReadyTemplates();
// The ready template of a group and title; an empty template when there is none.
TRptTemplate ReadyTemplate(int groupId, const QString& title = QString());

// Adds every ready template whose group has no template of that title yet; templates that
// exist are never touched. Returns the number added. AddReadyTemplates needs an open
// transaction (TSchema::Create runs it in its own); InstallReadyTemplates opens one.
int AddReadyTemplates(TDatabase& db);
int InstallReadyTemplates(TDatabase& db);
