#include "TextBoxes.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace textboxes {

bool isPair(QStringView text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
}

namespace {

bool isLineBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n';
}

bool isPairAt(QStringView text, qsizetype i)
{
    return isPair(text, i);
}

// UTF-16 length of the first n characters of text.
qsizetype unitsOf(QStringView text, qsizetype n)
{
    qsizetype i = 0;
    for (; n > 0 && i < text.size(); --n)
        i += isPairAt(text, i) ? 2 : 1;
    return i;
}

} // namespace

qsizetype characters(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); i += isPairAt(text, i) ? 2 : 1)
        ++n;
    return n;
}

QString toDisplay(std::string_view holder)
{
    QString text = QString::fromUtf8(holder.data(), static_cast<qsizetype>(holder.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A lone CR is half a line break, left when the box filled up between CR and LF.
    text.remove(u'\r');
    return text;
}

std::string fromDisplay(QStringView raw)
{
    QString text;
    text.reserve(raw.size() + raw.size() / 8);
    for (const QChar c : raw) {
        if (isLineBreak(c))
            text += QLatin1String("\r\n");
        else
            text += c;
    }
    return text.toStdString();
}

qsizetype holderLength(QStringView raw)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < raw.size();) {
        if (isPairAt(raw, i)) {
            n += 1;
            i += 2;
        } else {
            n += isLineBreak(raw[i]) ? 2 : 1;
            i += 1;
        }
    }
    return n;
}

} // namespace textboxes

CharacterLimit::CharacterLimit(int maxCharacters, QObject* parent)
    : QValidator(parent)
    , maxCharacters_(maxCharacters)
{
}

QValidator::State CharacterLimit::validate(QString& input, int& pos) const
{
    // Only printable characters: a pasted NUL, tab or line break is dropped without a word, as
    // what goes past the limit is.
    // (Half of a surrogate pair is no printable QChar: such text is looked at character by character.)
    if (std::any_of(input.cbegin(), input.cend(), [](QChar c) { return !c.isPrint(); })) {
        QString printable;
        printable.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size();) {
            const qsizetype units = textboxes::isPair(input, i) ? 2 : 1;
            const char32_t c = units == 2 ? QChar::surrogateToUcs4(input[i], input[i + 1]) : input[i].unicode();
            if (QChar::isPrint(c))
                printable += QStringView(input).sliced(i, units);
            else if (i < pos)
                newPos -= static_cast<int>(std::min<qsizetype>(units, pos - i));
            i += units;
        }
        input = printable;
        pos = newPos;
    }
    if (textboxes::characters(input) <= maxCharacters_) {
        accepted_ = input;
        return Acceptable;
    }
    // The edit replaced the middle of the old text: what both share at the start and at the end
    // stays, never splitting a surrogate pair.
    const qsizetype shorter = std::min(input.size(), accepted_.size());
    qsizetype prefix = 0;
    while (prefix < shorter && input[prefix] == accepted_[prefix])
        ++prefix;
    if (prefix > 0 && input[prefix - 1].isHighSurrogate())
        --prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && input[input.size() - 1 - suffix] == accepted_[accepted_.size() - 1 - suffix])
        ++suffix;
    if (suffix > 0 && input[input.size() - suffix].isLowSurrogate())
        --suffix;

    const QStringView kept = QStringView(input).first(prefix);
    const QStringView tail = QStringView(input).last(suffix);
    const QStringView inserted = QStringView(input).sliced(prefix, input.size() - prefix - suffix);
    const qsizetype room =
        std::max<qsizetype>(0, maxCharacters_ - textboxes::characters(kept) - textboxes::characters(tail));
    const QStringView fits = inserted.first(textboxes::unitsOf(inserted, room));

    QString result = kept.toString() + fits.toString() + tail.toString();
    if (textboxes::characters(result) > maxCharacters_) // the old text was already too long
        result.truncate(textboxes::unitsOf(result, maxCharacters_));
    if (pos > prefix)
        pos = static_cast<int>(std::min<qsizetype>(prefix + fits.size(), result.size()));
    input = result;
    accepted_ = input;
    return Acceptable;
}

OutputBox::OutputBox(qsizetype maxCharacters, QWidget* parent)
    : QPlainTextEdit(parent)
    , maxCharacters_(maxCharacters)
{
    // The program appends thousands of times a run; an undo stack of those helps nobody.
    setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (!programmatic_) {
            lastChangePosition_ = position;
            lastChangeAdded_ = added;
        }
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!programmatic_)
            userChanged();
    });
}

void OutputBox::setHolderText(const std::string& text)
{
    if (text == shown_)
        return;
    programmatic_ = true;
    if (text.size() > shown_.size() && text.compare(0, shown_.size(), shown_) == 0) {
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(textboxes::toDisplay(std::string_view(text).substr(shown_.size())));
    } else if (text.size() < shown_.size() && shown_.compare(0, text.size(), text) == 0) {
        const auto cut = textboxes::toDisplay(std::string_view(shown_).substr(text.size())).size();
        // One jump, not a step per character: a full box is ten thousand of them, and a step
        // would cross a surrogate pair or a combining accent whole, cutting more than was dropped.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.setPosition(std::max(0, cursor.position() - static_cast<int>(cut)), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        setPlainText(textboxes::toDisplay(text));
    }
    shown_ = text;
    programmatic_ = false;
}

// Qt 6.4 crashes pasting into a text edit from an X clipboard that nobody owns (just after log-in,
// or once the program that copied has ended); only text is ever pasted here, so anything else
// is refused before Qt looks at it.
bool OutputBox::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void OutputBox::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(source->text());
}

void OutputBox::userChanged()
{
    QString raw = document()->toRawText();
    // Cut the end of what was just inserted, the way a box with a length limit refuses it; should
    // that not be enough, the end of the text goes.
    const int floor = std::clamp(lastChangePosition_, 0, static_cast<int>(raw.size()));
    const int end = std::clamp(lastChangePosition_ + lastChangeAdded_, floor, static_cast<int>(raw.size()));
    for (const auto& [from, to] : {std::pair{floor, end}, std::pair{0, -1}}) {
        qsizetype over = textboxes::holderLength(raw) - maxCharacters_;
        if (over <= 0)
            break;
        const int last = to < 0 ? static_cast<int>(raw.size()) : to;
        int start = last;
        while (over > 0 && start > from) {
            if (start - 2 >= from && raw[start - 1].isLowSurrogate() && raw[start - 2].isHighSurrogate()) {
                start -= 2;
                over -= 1;
            } else {
                start -= 1;
                over -= textboxes::holderLength(QStringView(raw).sliced(start, 1));
            }
        }
        programmatic_ = true;
        QTextCursor cursor(document());
        cursor.setPosition(start);
        cursor.setPosition(last, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        programmatic_ = false;
        raw = document()->toRawText();
    }
    shown_ = textboxes::fromDisplay(raw);
    emit edited();
}
