/*
 * Gives each window one hidden Announcer to serve as a screen reader's notification. The
 * constructor makes Qt report every Announcer with the notification role, and announce() renames
 * it and shows it again. The free functions find a window's Announcer and word the messages.
 */
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Claims only Announcer widgets; returning null leaves every other class to Qt's own factories.
QAccessibleInterface* notificationFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("Announcer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("Announcer", text);
}

} // namespace

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    // A function-local static, so the factory is installed once however many Announcers are made.
    static const bool installed = [] {
        QAccessible::installFactory(notificationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString& text)
{
    // Out of view first, so that showing it is news even when the message repeats.
    hide();
    setAccessibleName(text);
    show();
}

void announce(QWidget* window, const QString& text)
{
    if (!window)
        return;
    if (auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly))
        announcer->announce(text);
}

QString foundAnnouncement(std::int64_t words)
{
    return words == 1 ? tr("1 word found") : tr("%L1 words found").arg(words);
}

QString loadedAnnouncement(std::int64_t words)
{
    return words == 1 ? tr("Dictionary loaded: 1 word") : tr("Dictionary loaded: %L1 words").arg(words);
}

QString savedAnnouncement(std::int64_t words, const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    // The plural form numbers its arguments apart, so 6 and x.txt fill %1 and %2 in turn.
    return words == 1 ? tr("Saved 1 word to %1").arg(file) : tr("Saved %L1 words to %2").arg(words).arg(file);
}
