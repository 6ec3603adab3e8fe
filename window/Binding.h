#pragma once

#include "engine/Controls.h"

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class OutputBox;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

// Keeps widgets and the engine's holders of the same name in step. push() sends every holder
// whose revision moved since it was last shown to its widget; the take functions bring a user's
// edit into the holder without sending it straight back.
class Binding
{
public:
    void bindInput(QLineEdit* box, quilbex::TextBox& holder);
    void bindOutput(OutputBox* box, quilbex::TextBox& holder);
    // name: the static label that names the value, read with it by screen readers.
    void bindValueLabel(QLabel* label, const quilbex::Label& holder, const QLabel* name);
    void bindCheckBox(QCheckBox* box, quilbex::CheckBox& holder);
    void bindButton(QAbstractButton* button, const quilbex::Button& holder);

    void push();
    // True while push() sets widgets, whose change signals are then no user's edit.
    bool isPushing() const { return pushing_; }

    void takeInput(const QString& text);
    void takeOutput();
    void takeCheckBox(const QCheckBox* box);

private:
    static constexpr std::uint64_t kNeverShown = ~std::uint64_t{0};

    // Disabling the control with the focus moves the focus on; enabling it again brings the
    // focus back, unless the user has put it somewhere else meanwhile.
    void setEnabled(QWidget* widget, bool enabled);

    struct Input
    {
        QLineEdit* box = nullptr;
        quilbex::TextBox* holder = nullptr;
        std::uint64_t shown = kNeverShown;
    } input_;
    struct Output
    {
        OutputBox* box = nullptr;
        quilbex::TextBox* holder = nullptr;
        std::uint64_t shown = kNeverShown;
    } output_;
    struct ValueLabel
    {
        QLabel* label;
        const quilbex::Label* holder;
        const QLabel* name;
        std::uint64_t shown;
    };
    std::vector<ValueLabel> valueLabels_;
    struct CheckBinding
    {
        QCheckBox* box;
        quilbex::CheckBox* holder;
        std::uint64_t shownValue;
        std::uint64_t shownEnabled;
    };
    std::vector<CheckBinding> checkBoxes_;
    struct ButtonBinding
    {
        QAbstractButton* button;
        const quilbex::Button* holder;
        std::uint64_t shown;
    };
    std::vector<ButtonBinding> buttons_;

    QPointer<QWidget> focusOwner_;
    QPointer<QWidget> focusParkedOn_;
    bool pushing_ = false;
};
