#pragma once

class QLocale;
class QTranslator;

// Loads Qt's own translations (qtbase: file dialogs, message boxes, standard buttons) for the
// locale from Qt's installed translations folder, and installs them on the application when
// found. The window's captions are not translated. Returns the installed translator, owned by
// the application, or nullptr when Qt has no translation for that locale.
QTranslator* installQtTranslations(const QLocale& locale);
