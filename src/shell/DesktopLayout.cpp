/*
 * Keeps one position for each name given at construction. Every name starts at the default, and
 * only well-formed stored lines overwrite it. Text writes the positions back in name order, so
 * parsing that text gives the same positions again.
 */
#include "shell/DesktopLayout.h"

// Parsing the empty text seeds every name with the default, so Position answers for each name
// before any stored text is read.
TDesktopLayout::TDesktopLayout(const QStringList& names) : m_names(names) {
    Parse(QString());
}

QPoint TDesktopLayout::ParseValue(const QString& value) {
    const QString v = value.trimmed();
    const qsizetype comma = v.indexOf(QLatin1Char(','));
    // Example: " 30 , 45 " trims to "30 , 45", splits at the comma and gives 30,45. "0,0" counts
    // as unset and gets the default.
    if (comma < 0 || v == QLatin1String("0,0")) {
        return DefaultPosition();
    }
    bool okX = false;
    bool okY = false;
    const int x = v.left(comma).trimmed().toInt(&okX);
    const int y = v.mid(comma + 1).trimmed().toInt(&okY);
    // a damaged entry must not cost the operator the whole desktop
    if (!okX || !okY) {
        return DefaultPosition();
    }
    return QPoint(x, y);
}

void TDesktopLayout::Parse(const QString& text) {
    m_positions.clear();
    for (const QString& name : m_names) {
        m_positions.insert(name, DefaultPosition());
    }
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 drops lines with no '=' and lines that begin with one, which would have an empty
        // name.
        if (eq <= 0) {
            continue;
        }
        const QString name = line.left(eq).trimmed();
        // Names outside the construction list are ignored, so the hash never grows past those
        // names.
        if (m_positions.contains(name)) {
            m_positions.insert(name, ParseValue(line.mid(eq + 1)));
        }
    }
}

QString TDesktopLayout::Text() const {
    QString text;
    for (const QString& name : m_names) {
        const QPoint p = Position(name);
        text += QStringLiteral("%1=%2,%3\r\n").arg(name).arg(p.x()).arg(p.y());
    }
    return text;
}

QPoint TDesktopLayout::Position(const QString& name) const {
    return m_positions.value(name, DefaultPosition());
}

void TDesktopLayout::SetPosition(const QString& name, const QPoint& pos) {
    if (m_positions.contains(name)) {
        m_positions.insert(name, pos);
    }
}
