// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the name search dialog. Letters turn into lower case as they are
// typed or pasted, so the text matches the folded names.
#include "viewer/ui/name_search_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "viewer/core/name_search.h"
#include "viewer/core/similarity_worker.h"

namespace tofra {

NameSearchDialog::NameSearchDialog(bool includeFolders, QWidget* parent)
    : QDialog(parent),
      m_text(new QLineEdit(this)),
      m_includeFolders(new QCheckBox(QStringLiteral("フォルダ名も含める"), this)) {
    setWindowTitle(QStringLiteral("ファイル名検索"));
    m_text->setObjectName(QStringLiteral("text"));
    m_includeFolders->setObjectName(QStringLiteral("includeFolders"));
    m_text->setMaxLength(32);
    // The field has no label of its own: the title is what it asks for.
    m_text->setAccessibleName(windowTitle());
    m_includeFolders->setChecked(includeFolders);
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString folded = QString::fromStdString(FoldToLower(text.toStdString()));
        if (folded == text) return;
        const int cursor = m_text->cursorPosition();
        m_text->setText(folded);
        m_text->setCursorPosition(cursor);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_includeFolders);
    layout->addWidget(buttons);
}

std::string NameSearchDialog::Text() const { return m_text->text().toStdString(); }

bool NameSearchDialog::IncludeFolders() const { return m_includeFolders->isChecked(); }

void OnNameSearch(QWidget* window, ViewerContext& context, ImageList& list,
                  const std::function<void()>& showCurrent) {
    if (list.Empty()) return;
    if (list.Count() >= MAX_ORDERED_PICTURES) {
        QMessageBox::warning(window, QStringLiteral("Tofra"),
                             QStringLiteral("検索最大個数は65534個です!"));
        return;
    }
    NameSearchDialog dialog(context.searchIncludesFolders, window);
    if (dialog.exec() != QDialog::Accepted) return;
    context.searchIncludesFolders = dialog.IncludeFolders();
    std::optional<Grouping> grouping =
        list.nameSearch.Search(list.imageTable, dialog.Text(), context.searchIncludesFolders);
    if (!grouping) {
        QMessageBox::warning(window, QStringLiteral("Tofra"),
                             QStringLiteral("一致するファイルがありません!"));
        return;
    }
    list.orderTable = std::move(grouping->order);
    list.matchCount = grouping->matchCount;
    list.currentIndex = 0;
    showCurrent();
}

}  // namespace tofra
