/*
 * Mirrors engine holders into Qt widgets and back. push() compares each holder's revision with the
 * one last shown and writes only the holders that moved. The take functions store a user's edit
 * and mark its revision as shown, so the next push() leaves that widget alone. Enabling and
 * disabling go through setEnabled, which tracks where the focus went.
 */
#include "Binding.h"

#include "TextBoxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using quilbex::CheckState;

namespace {

// Grayed maps to Qt's partly checked state; the return after the switch covers a value outside the
// enum.
Qt::CheckState toQt(CheckState value)
{
    switch (value) {
    case CheckState::Unchecked:
        return Qt::Unchecked;
    case CheckState::Checked:
        return Qt::Checked;
    case CheckState::Grayed:
        return Qt::PartiallyChecked;
    }
    return Qt::Unchecked;
}

CheckState fromQt(Qt::CheckState value)
{
    switch (value) {
    case Qt::Unchecked:
        return CheckState::Unchecked;
    case Qt::Checked:
        return CheckState::Checked;
    case Qt::PartiallyChecked:
        return CheckState::Grayed;
    }
    return CheckState::Unchecked;
}

} // namespace

void Binding::bindInput(QLineEdit* box, quilbex::TextBox& holder)
{
    // Starts at kNeverShown, so the first push() sends the holder's text.
    input_ = {box, &holder, kNeverShown};
}

void Binding::bindOutput(OutputBox* box, quilbex::TextBox& holder)
{
    output_ = {box, &holder, kNeverShown};
}

void Binding::bindValueLabel(QLabel* label, const quilbex::Label& holder, const QLabel* name)
{
    valueLabels_.push_back({label, &holder, name, kNeverShown});
}

void Binding::bindCheckBox(QCheckBox* box, quilbex::CheckBox& holder)
{
    checkBoxes_.push_back({box, &holder, kNeverShown, kNeverShown});
}

void Binding::bindButton(QAbstractButton* button, const quilbex::Button& holder)
{
    buttons_.push_back({button, &holder, kNeverShown});
}

void Binding::push()
{
    pushing_ = true;
    if (input_.box && input_.holder->Text.revision() != input_.shown) {
        input_.shown = input_.holder->Text.revision();
        const QString text = QString::fromStdString(input_.holder->Text.get());
        // Leaves the box, and its cursor, untouched when it already holds the text.
        if (text != input_.box->text())
            input_.box->setText(text);
    }
    if (output_.box && output_.holder->Text.revision() != output_.shown) {
        output_.shown = output_.holder->Text.revision();
        output_.box->setHolderText(output_.holder->Text.get());
    }
    for (auto& v : valueLabels_) {
        if (v.holder->Caption.revision() != v.shown) {
            v.shown = v.holder->Caption.revision();
            const QString caption = QString::fromStdString(v.holder->Caption.get());
            v.label->setText(caption);
            // Screen readers hear the naming label and the value together: a name of Words: and a
            // caption of 6 are read as Words: 6.
            v.label->setAccessibleName(v.name->text() + u' ' + caption);
        }
    }
    for (auto& c : checkBoxes_) {
        // The value and the enabled state have revisions of their own, so each is sent only when
        // it moved.
        if (c.holder->Value.revision() != c.shownValue) {
            c.shownValue = c.holder->Value.revision();
            c.box->setCheckState(toQt(c.holder->Value.get()));
        }
        if (c.holder->Enabled.revision() != c.shownEnabled) {
            c.shownEnabled = c.holder->Enabled.revision();
            setEnabled(c.box, c.holder->Enabled.get());
        }
    }
    for (auto& b : buttons_) {
        if (b.holder->Enabled.revision() != b.shown) {
            b.shown = b.holder->Enabled.revision();
            setEnabled(b.button, b.holder->Enabled.get());
        }
    }
    pushing_ = false;
}

void Binding::setEnabled(QWidget* widget, bool enabled)
{
    if (widget->isEnabled() == enabled)
        return;
    QWidget* window = widget->window();
    if (!enabled) {
        const bool hadFocus = window->focusWidget() == widget;
        widget->setEnabled(false);
        if (hadFocus) {
            // Only the first control to lose the focus is remembered while none is waiting to get
            // it back; the widget Qt moved the focus on to is noted each time.
            if (!focusOwner_)
                focusOwner_ = widget;
            focusParkedOn_ = window->focusWidget();
        }
        return;
    }
    widget->setEnabled(true);
    if (widget == focusOwner_) {
        // The focus returns only if it still sits where it was parked. Either way the record is
        // cleared, and QPointer clears it as well if a widget is deleted.
        if (window->focusWidget() == focusParkedOn_)
            widget->setFocus(Qt::OtherFocusReason);
        focusOwner_ = nullptr;
        focusParkedOn_ = nullptr;
    }
}

void Binding::takeInput(const QString& text)
{
    // Marking the new revision as shown keeps push() from writing the user's text straight back.
    input_.holder->Text = text.toStdString();
    input_.shown = input_.holder->Text.revision();
}

void Binding::takeOutput()
{
    output_.holder->Text = output_.box->holderText();
    output_.shown = output_.holder->Text.revision();
}

void Binding::takeCheckBox(const QCheckBox* box)
{
    for (auto& c : checkBoxes_) {
        if (c.box == box) {
            c.holder->Value = fromQt(box->checkState());
            c.shownValue = c.holder->Value.revision();
        }
    }
}
