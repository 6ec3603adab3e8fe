#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

// Tells a screen reader the outcome of a run, a load or a save, once. Qt 6.4 has no call for
// that, and screen readers ignore a label's changes unless it has the focus; but Orca speaks an
// object of the notification role as it comes into view. So the window holds one such object:
// empty, of no size, never drawn. announce() names it with the message and shows it again.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    void announce(const QString& text);
};

// Announces text through window's Announcer; no window, or one without, announces nothing.
void announce(QWidget* window, const QString& text);

// The messages, with numbers in the user's locale: "6 words found", "Dictionary loaded: 104,334
// words", "Saved 6 words to x.txt" (the file's name without its folder).
QString foundAnnouncement(std::int64_t words);
QString loadedAnnouncement(std::int64_t words);
QString savedAnnouncement(std::int64_t words, const QString& path);
