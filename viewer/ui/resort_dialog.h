// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog of a repeated similarity sort: all pictures or those similar to
// the one shown, and the similarity parameter for it.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QRadioButton;

namespace tofra {

class ResortDialog : public QDialog {
    Q_OBJECT

  public:
    // exec() results: OK with "全て" checked, OK with "現在表示画像に類似"
    // checked, Cancel.
    static constexpr int RESULT_ALL = 10;
    static constexpr int RESULT_AROUND_CURRENT = 20;
    static constexpr int RESULT_CANCEL = 2;

    // Opens with "全て" checked when `mode` (resortMode) is 0, else the other choice,
    // and the parameter shown in decimal.
    ResortDialog(int mode, uint16_t parameter, QWidget* parent = nullptr);

    // The edit text as OK took it (up to 5 characters, unparsed).
    QString ParameterText() const { return m_parameterText; }

    // Escape and the close box end the dialog as Cancel does.
    void reject() override { done(RESULT_CANCEL); }

  private:
    void OnOk();

    QRadioButton* m_all;
    QRadioButton* m_aroundCurrent;
    QLineEdit* m_parameter;
    QString m_parameterText;
};

}  // namespace tofra
