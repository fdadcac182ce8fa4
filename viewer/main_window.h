// The viewer's main window: the folder tree that chooses which pictures to
// browse.
#pragma once

#include <QString>
#include <QWidget>

class QFileSystemModel;
class QKeyEvent;
class QModelIndex;
class QResizeEvent;
class QTreeView;

namespace tofra {

// Lives on the main thread for the whole run. It selects initialFolder (the
// working folder when that is empty; the nearest folder holding it when it is
// no folder) in the tree, and currentFolder follows every selection; Escape closes the window,
// which ends the run (ViewerApp writes the settings afterwards).
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(const QString& initialFolder, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void SelectInitialFolder();
    void OnCurrentFolderChanged(const QModelIndex& current);
    void OnFoldersInserted(const QModelIndex& parent);

    QString m_initialFolder;
    QFileSystemModel* m_folderModel;
    QTreeView* m_folderTree;
    bool m_keepSelectionInView = true;
};

}  // namespace tofra
