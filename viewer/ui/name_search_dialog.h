// The dialog of the file name search: the text, typed in lower case, and
// whether folder names take part.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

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
// than 65534, else "検索最大個数は65534個です!"), asks for the text and moves
// the hits of nameSearch to the front of orderTable, showing the first
// (showCurrent); "一致するファイルがありません!" when nothing matches, the
// order then unchanged.
void OnNameSearch(QWidget* window, const std::function<void()>& showCurrent);

}  // namespace tofra
