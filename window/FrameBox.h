#pragma once

#include <QGroupBox>

// A frame drawn as the classic ones were: a thin rounded border whose top line runs through the
// middle of the caption, so that controls placed near the top of a frame stay clear of it.
// Painted here rather than through a style sheet, which would cost start-up a re-polish of every
// control inside the frame.
class FrameBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

    // Where the caption's box starts, from the frame's left edge.
    static constexpr int kTitleLeft = 8;

    // The caption's box, the text centred in it; the border leaves a gap a little wider.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
