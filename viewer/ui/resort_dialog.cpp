// SPDX-License-Identifier: GPL-3.0-or-later
// Layout of the repeated-sort dialog; the caller acts on its result.
#include "viewer/ui/resort_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tofra {

ResortDialog::ResortDialog(int mode, uint16_t parameter, QWidget* parent)
    : QDialog(parent),
      m_all(new QRadioButton(QStringLiteral("全て"), this)),
      m_aroundCurrent(new QRadioButton(QStringLiteral("現在表示画像に類似"), this)),
      m_parameter(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("類似画像並替え(再度）"));
    m_all->setObjectName(QStringLiteral("all"));
    m_aroundCurrent->setObjectName(QStringLiteral("aroundCurrent"));
    m_parameter->setObjectName(QStringLiteral("parameter"));
    (mode == 0 ? m_all : m_aroundCurrent)->setChecked(true);
    m_parameter->setMaxLength(5);
    m_parameter->setText(QString::number(parameter));

    auto* parameterRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("類似パラメータ"), this);
    // The label names its field for assistive technology.
    caption->setBuddy(m_parameter);
    parameterRow->addWidget(caption);
    parameterRow->addWidget(m_parameter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ResortDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &ResortDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_all);
    layout->addWidget(m_aroundCurrent);
    layout->addLayout(parameterRow);
    layout->addWidget(buttons);
}

void ResortDialog::OnOk() {
    m_parameterText = m_parameter->text();
    done(m_all->isChecked() ? RESULT_ALL : RESULT_AROUND_CURRENT);
}

}  // namespace tofra
