// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog of the file name search: the text, typed in lower case, and
// whether folder names take part.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

#include "viewer/core/image_list.h"
#include "viewer/core/viewer_context.h"

class QCheckBox;
class QLineEdit;

namespace tofra {

class NameSearchDialog : public QDialog {
    Q_OBJECT

  public:
    // The box "フォルダ名も含める" starts as `includeFolders`.
    explicit NameSearchDialog(bool includeFolders, QWidget* parent = nullptr);

    // Valid after OK: the text (at most 32 characters, ASCII letters in lower
    // case) and the state of the box.
    std::string Text() const;
    bool IncludeFolders() const;

  private:
    QLineEdit* m_text;
    QCheckBox* m_includeFolders;
};

// Command "検" while no helper video is shown: with pictures listed (fewer
// than 65534, else "検索最大個数は65534個です!"), asks for the text (the box
// starts as context.searchIncludesFolders and is kept there) and moves the
// hits of the list's nameSearch to the front of orderTable, showing the
// first (showCurrent); "一致するファイルがありません!" when nothing matches,
// the order then unchanged.
void OnNameSearch(QWidget* window, ViewerContext& context, ImageList& list,
                  const std::function<void()>& showCurrent);

}  // namespace tofra
