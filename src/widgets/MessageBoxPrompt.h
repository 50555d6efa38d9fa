#pragma once
#include "core/Prompt.h"

class QWidget;

// The prompt service of the windowed program: Qt's message, input and file dialogs, shown
// modally over the active window. Closing a box by its close button answers Cancel / No.
class TMessageBoxPrompt : public TPromptService {
public:
    void Message(TPromptKind kind, const QString& text) override;
    bool OkCancel(TPromptKind kind, const QString& text) override;
    bool YesNo(TPromptKind kind, const QString& text) override;
    TPromptAnswer YesNoCancel(TPromptKind kind, const QString& text) override;
    bool InputText(const QString& caption, const QString& label, QString& value) override;
    QString OpenFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString SaveFileName(const QString& caption, const QString& dir,
                         const QString& filter) override;
    QString FolderName(const QString& caption, const QString& dir) override;

    // "Excel 文件|*.xls;*.xlsx|所有文件|*.*" becomes "Excel 文件 (*.xls *.xlsx);;所有文件 (*)";
    // a filter already in Qt's form is returned unchanged.
    static QString QtFilter(const QString& filter);
    // The texts are written with CR LF and TAB for the old boxes; a label wants LF and spaces.
    static QString DisplayText(const QString& text);
};
