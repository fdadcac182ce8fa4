// The main window's folder tree and its selection.
#include "viewer/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QResizeEvent>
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
    connect(m_folderModel, &QFileSystemModel::directoryLoaded, this,
            [this](const QString& path) { OnDirectoryLoaded(path); });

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

    const QModelIndex index = m_folderModel->index(m_initialFolder);
    if (!index.isValid()) return;  // not a folder: nothing is selected
    m_folderTree->setCurrentIndex(index);
    m_folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void MainWindow::OnCurrentFolderChanged(const QModelIndex& current) {
    if (!current.isValid()) return;
    currentFolder = m_folderModel->filePath(current).toStdString();
}

void MainWindow::OnDirectoryLoaded(const QString& path) {
    // The tree fills in asynchronously and each folder listed above the
    // selection moves it down; bring it back into view.
    const QModelIndex current = m_folderTree->currentIndex();
    if (!current.isValid()) return;
    for (QModelIndex above = current.parent(); above.isValid(); above = above.parent()) {
        if (m_folderModel->filePath(above) == path) {
            m_folderTree->scrollTo(current, QAbstractItemView::PositionAtCenter);
            return;
        }
    }
}

}  // namespace tofra
