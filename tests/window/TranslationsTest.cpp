// Qt's own dialogs speak the user's language; the window's captions stay as they are.

#include "Translations.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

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

std::string cancelButtonText()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text().toStdString();
}

struct Uninstall
{
    void operator()(QTranslator* translator) const
    {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};

TEST(Translations, QtDialogsFollowTheLocaleAndTheWindowKeepsItsCaptions)
{
    const std::map<std::string, std::string> designed = captions();
    ASSERT_EQ(cancelButtonText(), "Cancel");

    const std::unique_ptr<QTranslator, Uninstall> german(installQtTranslations(QLocale(QLocale::German)));
    if (!german)
        GTEST_SKIP() << "Qt's German translations are not installed (Debian package qt6-translations-l10n)";

    EXPECT_EQ(cancelButtonText(), "Abbrechen");
    // The file dialog's confirmation before it replaces a file.
    const char* replace = "%1 already exists.\nDo you want to replace it?";
    EXPECT_NE(QCoreApplication::translate("QFileDialog", replace).toStdString(), replace);
    EXPECT_EQ(captions(), designed);
}

TEST(Translations, ALocaleQtHasNoTranslationForInstallsNothing)
{
    const std::unique_ptr<QTranslator, Uninstall> none(installQtTranslations(QLocale(QLocale::Esperanto)));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(cancelButtonText(), "Cancel");
}

} // namespace
