// The dialog of the file name search: the text, typed in lower case, and
// whether folder names take part.
#pragma once

#include <QDialog>
#include <QString>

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

}  // namespace tofra
