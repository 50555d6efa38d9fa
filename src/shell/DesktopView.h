#pragma once
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPoint>

class QStandardItemModel;

// The icon views of the main window. A freely placed view keeps every icon where the operator
// put it: dragging an icon moves all selected icons by the distance the mouse travelled.
// Without free placement the icons flow in a row.
class TDesktopView : public QListView {
    Q_OBJECT
public:
    explicit TDesktopView(bool freePlacement, QWidget* parent = nullptr);

    void Clear();
    void AddIcon(const QString& name, const QString& caption, const QIcon& icon,
                 const QString& hint);
    // Icon names in the order they were added.
    QStringList Names() const;
    QModelIndex IndexOf(const QString& name) const;
    static QString NameOf(const QModelIndex& index);
    // Shows the named icons and hides the others (a page of the desktop); hidden icons keep
    // their positions and leave the selection.
    void ShowOnly(const QStringList& names);
    bool IconShown(const QString& name) const;

    // Top-left of the icon in the view's contents.
    QPoint IconPos(const QString& name) const;
    void SetIconPos(const QString& name, const QPoint& pos);

    // The selected icons in icon order; the first is the one alignment follows.
    QStringList SelectedNames() const;
    void SelectNames(const QStringList& names);
    // Moves every selected icon by the offset (all by the same; none leaves the view's top
    // or left edge).
    void MoveSelected(const QPoint& offset);
    void AlignSelectedTops();
    void AlignSelectedLefts();

    void doItemsLayout() override;

signals:
    void iconActivated(const QString& name);
    // The hint of the icon under the mouse, empty when there is none.
    void hintChanged(const QString& hint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyPositions();
    QStandardItemModel* m_model;
    bool m_free;
    QHash<QString, QPoint> m_positions;
    // dragging
    QPoint m_pressPos;
    QPersistentModelIndex m_pressIndex;
    QPersistentModelIndex m_pendingSelect;
    bool m_dragging = false;
    QHash<QString, QPoint> m_dragStart;
    QPixmap m_mark;
};
