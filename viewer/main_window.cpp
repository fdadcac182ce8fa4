// The main window's folder tree and its selection.
#include "viewer/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTreeView>

#include "viewer/viewer_state.h"

namespace tofra {

MainWindow::MainWindow(const QString& initialFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_initialFolder(initialFolder),
      m_folderModel(new QFileSystemModel(this)),
      m_folderTree(new QTreeView(this)) {
    setWindowTitle(QStringLiteral("Tofra"));

    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folderModel->setRootPath(QStringLiteral("/"));
    m_folderTree->setModel(m_folderModel);
    for (int column = 1; column < m_folderModel->columnCount(); ++column) {
        m_folderTree->hideColumn(column);
    }
    m_folderTree->setHeaderHidden(true);
    m_folderTree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentFolderChanged(current); });
    connect(m_folderModel, &QFileSystemModel::rowsInserted, this,
            [this](const QModelIndex& folder) { OnFoldersInserted(folder); });
    connect(m_folderModel, &QFileSystemModel::layoutChanged, this, [this] {
        if (m_keepSelectionInView) {
            m_folderTree->scrollTo(m_folderTree->currentIndex(),
                                   QAbstractItemView::PositionAtCenter);
        }
    });
    connect(m_folderTree->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_keepSelectionInView = false; });

    resize(340, 420);
    SelectInitialFolder();
    m_folderTree->setFocus();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_folderTree->setGeometry(8, 28, width() - 16, height() - 72);
}

void MainWindow::SelectInitialFolder() {
    // Without an initial folder the tree starts where the process runs.
    if (m_initialFolder.isEmpty()) m_initialFolder = QDir::currentPath();
    currentFolder = m_initialFolder.toStdString();

    // A path that is no folder (a file, a missing path) selects the nearest
    // folder that holds it; the model would otherwise add a file to the tree.
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(m_initialFolder));
    while (!QFileInfo(folder).isDir() && folder != QStringLiteral("/")) {
        folder = QFileInfo(folder).path();
    }
    const QModelIndex index = m_folderModel->index(folder);
    if (!index.isValid()) return;
    m_folderTree->setCurrentIndex(index);
    m_folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void MainWindow::OnCurrentFolderChanged(const QModelIndex& current) {
    if (!current.isValid()) return;
    currentFolder = m_folderModel->filePath(current).toStdString();
}

void MainWindow::OnFoldersInserted(const QModelIndex& parent) {
    // The tree fills in and sorts asynchronously, and folders listed above
    // the selection push it out of view; bring it back until the user
    // scrolls.
    if (!m_keepSelectionInView) return;
    const QModelIndex current = m_folderTree->currentIndex();
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
        if (above == parent) {
            m_folderTree->scrollTo(current, QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

}  // namespace tofra
