// One language per message: the window's captions and every message the program shows are
// English whatever the locale, even when a translation of Qt's own texts is installed (the
// program installs none; a platform plugin or a test may). Qt's error texts are translated
// through it, so a failure's reason must not come from there.

#include "LoadDictionary.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

#include <cerrno>
#include <map>
#include <memory>

namespace {

// Every text the window shows of its own: title, frame titles, button, check box and label captions.
std::map<std::string, std::string> captions()
{
    RecordingDialogs dialogs;
    frmMain window(dialogs);
    std::map<std::string, std::string> shown{{"(title)", window.windowTitle().toStdString()}};
    for (const auto* button : window.findChildren<QAbstractButton*>())
        shown[button->objectName().toStdString()] = button->text().toStdString();
    for (const auto* frame : window.findChildren<QGroupBox*>())
        shown[frame->objectName().toStdString()] = frame->title().toStdString();
    for (const auto* label : window.findChildren<QLabel*>())
        shown[label->objectName().toStdString()] = label->text().toStdString();
    return shown;
}

struct Uninstall
{
    void operator()(QTranslator* translator) const
    {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};
using Installed = std::unique_ptr<QTranslator, Uninstall>;

// Qt's own German, as qt6-translations-l10n installs it; nullptr when it is not there.
Installed qtGerman()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return Installed(translator.release());
}

class TranslationsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        german = qtGerman();
        if (!german)
            GTEST_SKIP() << "Qt's German translations are not installed (Debian package qt6-translations-l10n)";
        // The translator is live: Qt's own texts are German now.
        ASSERT_NE(QCoreApplication::translate("QIODevice", "No such file or directory"),
                  QStringLiteral("No such file or directory"));
        WindowTest::SetUp();
    }

    Installed german;
};

TEST_F(TranslationsTest, TheWindowKeepsItsCaptions)
{
    const std::map<std::string, std::string> translated = captions();
    german.reset();
    EXPECT_EQ(translated, captions());
}

// A failed load names the file and the system's reason, in English.
TEST_F(TranslationsTest, LoadFailuresReadInEnglish)
{
    using Status = quilbex::LoadResult::Status;
    struct Case
    {
        Status status;
        int error;
        const char* expected;
    };
    const Case cases[] = {
        {Status::CannotOpen, ENOENT, "Cannot open the word list /no/such/list:\nNo such file or directory."},
        {Status::CannotOpen, EACCES, "Cannot open the word list /no/such/list:\nPermission denied."},
        {Status::CannotRead, EIO, "Cannot read the word list /no/such/list:\nInput/output error."},
        {Status::CannotOpen, EMFILE, "Cannot open the word list /no/such/list:\nToo many open files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        quilbex::LoadResult result;
        result.status = c.status;
        result.systemError = c.error;
        EXPECT_EQ(loadFailureText(QStringLiteral("/no/such/list"), result), QString::fromUtf8(c.expected));
    }

    // And through the window, for a file that is not there.
    dialogs.openAnswer = QStringLiteral("/no/such/list");
    click("btnLoadDict");
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].text, "Cannot open the word list /no/such/list:\nNo such file or directory.");
}

TEST_F(TranslationsTest, SaveFailuresReadInEnglish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    typeInto(find("txtInput"), QStringLiteral("ab"));
    click("btnFind");
    dialogs.saveAnswer = dir.filePath(QStringLiteral("missing/words.txt"));
    click("btnSaveOutput");
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].title, "Save Output");
    EXPECT_TRUE(dialogs.warnings[0].text.endsWith(QLatin1String("\n\nNo such file or directory")))
        << dialogs.warnings[0].text.toStdString();
}

} // namespace
