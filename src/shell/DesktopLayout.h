#pragma once
#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>

// The icon positions of one operator's desktop, kept in operator.Menus as one line per action
// of the main window, "ClientAction1=10,10", in the action order.
class TDesktopLayout {
public:
    explicit TDesktopLayout(const QStringList& names = {});

    const QStringList& Names() const { return m_names; }
    // Reads a stored text. An entry that is missing, "0,0", without a comma or not two whole
    // numbers gives 10,10; names that are not actions are ignored.
    void Parse(const QString& text);
    // Every action, one line each.
    QString Text() const;

    QPoint Position(const QString& name) const;
    void SetPosition(const QString& name, const QPoint& pos);

    // "x,y" -> position, by the rule above.
    static QPoint ParseValue(const QString& value);
    static QPoint DefaultPosition() { return QPoint(10, 10); }

private:
    QStringList m_names;
    QHash<QString, QPoint> m_positions;
};
