#pragma once

#include <QPlainTextEdit>
#include <QValidator>

#include <string>
#include <string_view>

// The two text boxes count characters as Unicode code points, as the engine does: an emoji is one
// character although it takes two UTF-16 units in a QString.
namespace textboxes {

qsizetype characters(QStringView text);
// Whether text holds a surrogate pair, one character, at i.
bool isPair(QStringView text, qsizetype i);

// Output box text as the engine holds it (CR LF line breaks) and as the widget shows it.
QString toDisplay(std::string_view holder);
// From the document's raw text: every paragraph or line separator becomes CR LF.
std::string fromDisplay(QStringView raw);
// Length of the holder text that fromDisplay(raw) gives, in characters.
qsizetype holderLength(QStringView raw);

} // namespace textboxes

// Keeps a line edit to a number of printable characters: an edit that goes beyond cuts the
// inserted text to what still fits, so typing past the limit is refused and a long paste is cut
// off, and control characters in a paste (a NUL, a tab, a line break) are dropped.
class CharacterLimit : public QValidator
{
    Q_OBJECT

public:
    explicit CharacterLimit(int maxCharacters, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

private:
    int maxCharacters_;
    // What the box held after the last edit, to tell the inserted text from the rest.
    mutable QString accepted_;
};

// The multi-line output box. It shows the engine's CR LF as ordinary line breaks, holds at most
// maxCharacters characters counting a line break as two, and hands the user's edits back as
// holder text.
class OutputBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit OutputBox(qsizetype maxCharacters, QWidget* parent = nullptr);

    // Shows the engine's text; appending to or cutting from the end of what is shown touches
    // only the difference.
    void setHolderText(const std::string& text);
    const std::string& holderText() const { return shown_; }

signals:
    // The user changed the text; holderText() has it.
    void edited();

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void userChanged();

    qsizetype maxCharacters_;
    std::string shown_;
    bool programmatic_ = false;
    int lastChangePosition_ = 0;
    int lastChangeAdded_ = 0;
};
