/*
 * Builds a dialog with one editor per control the device reports: a slider with a spin box for
 * integers, a check box, a combo box for menus, or a push button. Each change goes straight to
 * setDeviceControl through apply(). Each editor carries its control's name as object name, which
 * is how restoreDefaults() finds it again to reset it and send the default.
 */
#include "settingsdialog.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zvideo {

DeviceSettingsWindow::DeviceSettingsWindow(const DeviceDescription &device, QWidget *parent)
    : QDialog(parent), m_device(device), m_controls(deviceControls(device))
{
    setWindowTitle(QStringLiteral("Propriedades - %1").arg(device.name));
    auto *form = new QFormLayout;
    for (const ControlInfo &c : std::as_const(m_controls)) {
        const quint32 id = c.id;
        QWidget *editor = nullptr;
        switch (c.type) {
        case ControlInfo::Integer: {
            auto *row = new QWidget;
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            auto *slider = new QSlider(Qt::Horizontal);
            auto *spin = new QSpinBox;
            slider->setRange(c.minimum, c.maximum);
            spin->setRange(c.minimum, c.maximum);
            slider->setSingleStep(c.step);
            spin->setSingleStep(c.step);
            slider->setValue(c.value);
            spin->setValue(c.value);
            // The name goes on the slider, not on the row, so findChild in restoreDefaults()
            // reaches the slider itself.
            slider->setObjectName(c.name);
            // Slider and spin box keep each other in step; setting an equal value emits nothing,
            // so the pair stops after one round.
            connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
            connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
            // Only the slider sends to the device, so a spin-box edit reaches it once, by way of
            // the slider.
            connect(slider, &QSlider::valueChanged, this, [this, id](int v) { apply(id, v); });
            h->addWidget(slider, 1);
            h->addWidget(spin);
            editor = row;
            break;
        }
        case ControlInfo::Boolean: {
            auto *box = new QCheckBox;
            box->setObjectName(c.name);
            box->setChecked(c.value != 0);
            connect(box, &QCheckBox::toggled, this, [this, id](bool on) { apply(id, on ? 1 : 0); });
            editor = box;
            break;
        }
        case ControlInfo::Menu: {
            auto *combo = new QComboBox;
            combo->setObjectName(c.name);
            for (const auto &[value, text] : c.menu)
                combo->addItem(text, value);
            // findData gives -1 when the current value is not among the menu entries, leaving the
            // combo box with no selection.
            combo->setCurrentIndex(combo->findData(c.value));
            // activated fires only on a user's choice, not on setCurrentIndex, so
            // restoreDefaults() must apply the menu default itself.
            connect(combo, &QComboBox::activated, this,
                    [this, id, combo](int index) { apply(id, combo->itemData(index).toInt()); });
            editor = combo;
            break;
        }
        case ControlInfo::Button: {
            auto *button = new QPushButton(c.name);
            button->setObjectName(c.name);
            // A button control carries no value; 1 is sent as the trigger.
            connect(button, &QPushButton::clicked, this, [this, id] { apply(id, 1); });
            editor = button;
            break;
        }
        }
        // Button rows get no label, since the button already shows the name.
        form->addRow(c.type == ControlInfo::Button ? QString() : c.name, editor);
    }

    auto *buttons = new QDialogButtonBox;
    QPushButton *defaults = buttons->addButton(QStringLiteral("Restaurar Padrões"), QDialogButtonBox::ResetRole);
    QPushButton *close = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::AcceptRole);
    connect(defaults, &QPushButton::clicked, this, &DeviceSettingsWindow::restoreDefaults);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DeviceSettingsWindow::apply(quint32 id, int value)
{
    setDeviceControl(m_device, id, value);
}

void DeviceSettingsWindow::restoreDefaults()
{
    for (const ControlInfo &c : std::as_const(m_controls)) {
        // Buttons hold no value, so there is nothing to restore.
        if (c.type == ControlInfo::Button)
            continue;
        QWidget *editor = findChild<QWidget *>(c.name);
        if (auto *slider = qobject_cast<QSlider *>(editor))
            slider->setValue(c.defaultValue);
        else if (auto *box = qobject_cast<QCheckBox *>(editor))
            box->setChecked(c.defaultValue != 0);
        else if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(combo->findData(c.defaultValue));
        // Applied explicitly, because an editor already at its default emits nothing and a combo
        // box never applies on setCurrentIndex.
        apply(c.id, c.defaultValue);
    }
}

} // namespace zvideo
